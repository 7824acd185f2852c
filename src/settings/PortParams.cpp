/*
 * Holds the fixed entries of the Properties dialog's lists, each built once as a function-local
 * static, and the texts made from port values. buildSettings joins four list entries into a
 * settings string, and splitSettings takes a reported string apart again by counting from its end.
 * The order of parities() must stay "Even", "Odd", "None", "Mark", "Space", because the dialog
 * maps the letters "eonms" to these indexes.
 */
#include "PortParams.h"

#include "serial/MSComm.h"
#include "text/Texts.h"

namespace portparams {

const QStringList& speeds() {
    static const QStringList list = {"110",   "300",    "600",    "1200",  "2400",  "4800",
                                     "9600",  "14400",  "19200",  "28800", "38400", "56000",
                                     "57600", "115200", "128000", "256000"};
    return list;
}

const QStringList& parities() {
    static const QStringList list = {"Even", "Odd", "None", "Mark", "Space"};
    return list;
}

const QStringList& dataBits() {
    static const QStringList list = {"4", "5", "6", "7", "8"};
    return list;
}

const QStringList& stopBits() {
    static const QStringList list = {"1", "1.5", "2"};
    return list;
}

const QStringList& languages() {
    static const QStringList list = {"EN", "DE"};
    return list;
}

const QStringList& designs() {
    static const QStringList list = {"STD", "WB13", "WB20"};
    return list;
}

QString portName(int port) {
    return QStringLiteral("Com%1").arg(port);
}

QString flowName(Language language, int code) {
    // Codes 1 to 3 have their own text; every other code, negative ones too, reads as no flow
    // control.
    switch (code) {
    case 1:
        return texts::get(T::FlowXonXoff, language);
    case 2:
        return texts::get(T::FlowRtsCts, language);
    case 3:
        return texts::get(T::FlowXonRts, language);
    default:
        return texts::get(T::FlowNone, language);
    }
}

QString portDescription(Language language, const MSComm& comm) {
    return texts::get(T::SettingsPanel, language) + comm.Settings() + u' ' +
           flowName(language, comm.Handshaking());
}

QString buildSettings(const QString& speed, const QString& parity, const QString& data,
                      const QString& stop) {
    auto noBlanks = [](QString s) { return s.remove(u' '); };
    // For example, "9600 ", "None", "8" and "1.5" give "9600,N,8,1.5".
    return speed.trimmed() + u',' + parity.left(1) + u',' + noBlanks(data) + u',' + noBlanks(stop);
}

SettingsFields splitSettings(const QString& s) {
    const qsizetype length = s.size();
    // A stop-bit field of "1.5" is two characters longer than "1" or "2". This assumes that no
    // other field contains a dot and that parity and data bits are one character each.
    const qsizetype k = s.contains(u'.') ? 2 : 0;
    // Seven characters is the shortest string this layout allows, such as "1,n,8,1". Anything
    // shorter gives four empty fields.
    if (length < k + 7)
        return {};
    // For "9600,n,8,1.5", the length is 12 and k is 2, which gives speed "9600", parity at 5 "n",
    // data at 7 "8" and stop "1.5".
    return {s.left(length - k - 6), s.mid(length - k - 5, 1), s.mid(length - k - 3, 1),
            s.right(k + 1)};
}

} // namespace portparams
