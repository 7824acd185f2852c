/*
 * Backs the line diagnostics menu with one-shot prompts on an MSComm port. askNumber serves three
 * numeric properties through a table of getter and setter member pointers. askParityReplace and
 * toggleDtr each change one value, and showLine reads one modem-status line. Every parse or port
 * failure is reported through prompts.warning.
 */
#include "LineDiagnostics.h"

#include "common/Numbers.h"
#include "common/Prompts.h"
#include "common/Shorten.h"
#include "serial/MSComm.h"
#include "text/Texts.h"

namespace diagnostics {

QString promptDefault(int value) {
    // A blank is prepended only for values of zero or more: 5 gives " 5", while -1 gives "-1".
    return (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value);
}

void askNumber(NumericValue which, Prompts& prompts, MSComm& comm, Language language) {
    struct Item {
        T prompt;
        T caption;
        int (MSComm::*get)() const;
        bool (MSComm::*set)(int);
    };
    // The table is indexed by int(which), so its rows must stay in NumericValue's order: InputLen,
    // RThreshold, SThreshold.
    static const Item items[] = {
        {T::PromptInputLen, T::CaptionInputLen, &MSComm::InputLen, &MSComm::setInputLen},
        {T::PromptRThreshold, T::CaptionRThreshold, &MSComm::RThreshold, &MSComm::setRThreshold},
        {T::PromptSThreshold, T::CaptionSThreshold, &MSComm::SThreshold, &MSComm::setSThreshold},
    };
    const Item& item = items[int(which)];
    const QString answer =
        prompts.input(texts::get(T::EnterNew, language) + texts::get(item.prompt, language),
                      texts::get(item.caption, language), promptDefault((comm.*item.get)()));
    // An empty answer returns before any parsing, leaving the port's value as it was.
    if (answer.isEmpty())
        return;
    // The answer is read leniently and then narrowed to 16 bits; an empty result means out of
    // range and is reported with the answer shortened.
    const auto value = numbers::toInt16(numbers::readLenient(answer));
    if (!value) {
        prompts.warning(texts::get(T::ValueOutOfRange, language).arg(shortened(answer)));
        return;
    }
    // A false return means the port refused the value, and its errorString gives the reason.
    if (!(comm.*item.set)(*value))
        prompts.warning(comm.errorString());
}

void askParityReplace(Prompts& prompts, MSComm& comm, Language language) {
    const QString answer = prompts.input(
        texts::get(T::EnterNew, language) + texts::get(T::PromptParityReplace, language),
        texts::get(T::CaptionParityReplace, language), comm.ParityReplace());
    // Only the first character is passed on; an empty answer passes an empty string, which means
    // no replacement.
    if (!comm.setParityReplace(answer.left(1)))
        prompts.warning(comm.errorString());
}

bool toggleDtr(MSComm& comm) {
    // The value read back is returned rather than the one requested, so the menu's check mark
    // follows the port.
    comm.setDTREnable(!comm.DTREnable());
    return comm.DTREnable();
}

void showLine(StatusLine which, Prompts& prompts, MSComm& comm) {
    // An empty optional means the port could not report the line.
    const std::optional<bool> on = which == StatusLine::CD    ? comm.CDHolding()
                                   : which == StatusLine::CTS ? comm.CTSHolding()
                                                              : comm.DSRHolding();
    if (!on) {
        prompts.warning(comm.errorString());
        return;
    }
    const T label = which == StatusLine::CD    ? T::ReadOutCd
                    : which == StatusLine::CTS ? T::ReadOutCts
                                               : T::ReadOutDsr;
    // Always shown in English, whatever the chosen language, with no icon and an OK button only.
    prompts.message({texts::get(label, Language::English) +
                         texts::get(*on ? T::True : T::False, Language::English),
                     {},
                     MsgIcon::None,
                     MsgButtons::Ok,
                     MsgResult::Ok});
}

} // namespace diagnostics
