/*
 * Describes the seven stored settings once, as a table of group, key, default and a reader and a
 * writer for each. Start-up calls applyPortSettings, which puts the three port values into the
 * component, and later readProgramOptions for the four options. writeAll turns every entry back
 * into text and saves once. Each reader is given Holders with only the pointer of its stage set,
 * so a port reader must touch only the component and an option reader only the state.
 */
#include "StoredSettings.h"

#include "SettingsStore.h"
#include "common/Numbers.h"
#include "common/ProgramState.h"
#include "common/Shorten.h"
#include "serial/MSComm.h"
#include "text/Texts.h"

namespace storedsettings {
namespace {
QString notANumber(const QString& key, const QString& value) {
    // Read before the language is known: start-up's refusals are in English.
    return texts::get(T::StoredValueNotNumber, Language::English).arg(key, shortened(value));
}
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// The number is read strictly and then narrowed to 16 or 32 bits, chosen at compile time by the
// size of Int.
template <typename Int> std::optional<Int> storedInteger(const QString& text) {
    const auto n = numbers::readStrict(text);
    if (!n)
        return std::nullopt;
    if constexpr (sizeof(Int) == 2)
        return numbers::toInt16(*n);
    else
        return numbers::toInt32(*n);
}

// A port number the component takes through its setter; refusals come from it.
template <typename Int, typename Get, typename SetValue>
Setting portNumber(const QString& key, Get get, SetValue set, QString defaultText,
                   bool checkAfter) {
    return {
        keys::kProperties,
        key,
        Type::Integer,
        Stage::Port,
        std::move(defaultText),
        checkAfter,
        [key, set](const QString& text, Holders h) -> QString {
            // A missing or empty key is no refusal: the component keeps what it holds.
            if (text.isEmpty())
                return {};
            const auto value = storedInteger<Int>(text);
            if (!value)
                return notANumber(key, text);
            // The setter is called through the member pointer, and the component's own error text
            // becomes the refusal.
            return (h.comm->*set)(*value) ? QString() : h.comm->errorString();
        },
        [get](const MSComm& comm, const ProgramState&) { return QString::number((comm.*get)()); }};
}

Setting booleanOption(const QString& key, bool ProgramState::*member) {
    return {keys::kProperties,
            key,
            Type::Boolean,
            Stage::Option,
            kFalse,
            false,
            [member](const QString& text, Holders h) {
                // A text that does not convert to a boolean leaves the option as it was, without a
                // refusal.
                if (const auto on = numbers::toBool(text))
                    h.state->*member = *on;
                return QString();
            },
            [member](const MSComm&, const ProgramState& state) {
                return state.*member ? kTrue : kFalse;
            }};
}
} // namespace

QString languageText(Language language) {
    // Only German has its own number; every other language is stored as English.
    return language == Language::German ? QStringLiteral("100") : QStringLiteral("0");
}

Language languageFromStored(qint32 stored) {
    return stored == 100 ? Language::German : Language::English;
}

const QList<Setting>& settings() {
    using namespace keys;
    // The order matters: applyPortSettings relies on "Settings" coming before "CommPort", and
    // "Handshaking" ending the run of port values.
    static const QList<Setting> table = {
        {kProperties, kSettings, Type::LineParams, Stage::Port, QStringLiteral("9600,n,8,1"), true,
         [](const QString& text, Holders h) -> QString {
             if (text.isEmpty())
                 return {};
             if (!h.comm->setSettings(text))
                 return h.comm->errorString();
             // The polling interval is set only after the component has accepted the line
             // settings.
             h.comm->setPollingInterval(50);
             return {};
         },
         [](const MSComm& comm, const ProgramState&) { return comm.Settings(); }},
        portNumber<qint16>(kCommPort, &MSComm::CommPort, &MSComm::setCommPort, QStringLiteral("1"),
                           false),
        portNumber<qint32>(kHandshaking, &MSComm::Handshaking, &MSComm::setHandshaking,
                           QStringLiteral("0"), true),
        booleanOption(kEcho, &ProgramState::EchoOn),
        booleanOption(kAuto, &ProgramState::AutoOpen),
        {kProperties, kLanguage, Type::LanguageCode, Stage::Option, languageText(Language::English),
         false,
         [](const QString& text, Holders h) {
             // A number other than 100 reads as English, and a text that is not a number leaves
             // the language unchanged.
             if (const auto n = storedInteger<qint32>(text))
                 h.state->LanguageOffset = languageFromStored(*n);
             return QString();
         },
         [](const MSComm&, const ProgramState& state) {
             return languageText(state.LanguageOffset);
         }},
        {kProperties, kDesign, Type::Text, Stage::Option, QString(), false,
         [](const QString& text, Holders h) {
             // Any text, the empty one too, replaces the design name; the dialog shows an empty
             // name as "STD".
             h.state->DesignName = text;
             return QString();
         },
         [](const MSComm&, const ProgramState& state) { return state.DesignName; }},
    };
    return table;
}

PortResult applyPortSettings(const SettingsStore& store, MSComm& comm) {
    // A refusal is kept until the next setting with checkAfter. For example, a refused "CommPort"
    // is reported after a stored "Handshaking", but if "Handshaking" is empty or missing, nothing
    // stops start-up. A later refusal replaces an earlier one.
    QString pending; // a refusal waits for the next check
    for (const Setting& s : settings()) {
        if (s.stage != Stage::Port)
            continue;
        const QString text = store.value(s.group, s.key);
        if (QString refused = s.read(text, {&comm, nullptr}); !refused.isEmpty())
            pending = std::move(refused);
        // The text must be non-empty, so a missing "Settings" or "Handshaking" never ends start-up
        // by itself.
        if (s.checkAfter && !text.isEmpty() && !pending.isEmpty())
            return {false, pending};
    }
    return {};
}

void readProgramOptions(const SettingsStore& store, ProgramState& state) {
    for (const Setting& s : settings()) {
        if (s.stage == Stage::Option)
            s.read(store.value(s.group, s.key), {nullptr, &state});
    }
}

bool writeAll(SettingsStore& store, const MSComm& comm, const ProgramState& state) {
    // All seven in memory, then one save: a crash leaves the old or the new set, never a mix.
    for (const Setting& s : settings())
        store.set(s.group, s.key, s.write(comm, state));
    // The values written are those the component and the state hold now; defaultText plays no part
    // here.
    return store.save();
}

} // namespace storedsettings
