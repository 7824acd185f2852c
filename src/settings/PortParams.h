#pragma once

#include "common/Language.h"
#include <QString>
#include <QStringList>

class MSComm;

// The lists the Properties dialog offers and the texts the status bar and the
// transfer headers show about the port.
namespace portparams {

const QStringList& speeds();
const QStringList& parities(); // "Even", "Odd", "None", "Mark", "Space"
const QStringList& dataBits();
const QStringList& stopBits();
const QStringList& languages(); // "EN", "DE"
const QStringList& designs();   // "STD", "WB13", "WB20"
QString portName(int port);     // "Com1"

// Flow-control name of a code; code 0 is text 39 in the current language.
QString flowName(Language language, int code);

// Text 6, the settings string, a blank and the flow-control name.
QString portDescription(Language language, const MSComm& comm);

// The settings string from the four list entries (parity: the entry's first letter).
QString buildSettings(const QString& speed, const QString& parity, const QString& data,
                      const QString& stop);

struct SettingsFields {
    QString speed;
    QString parity;
    QString dataBits;
    QString stopBits;
};
// The four fields of a reported settings string, taken by their places from the end.
SettingsFields splitSettings(const QString& settings);

} // namespace portparams
