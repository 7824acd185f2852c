#include "SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

SettingsStore::SettingsStore()
    : SettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                    QStringLiteral("/Trackferry/Trackferry.conf")) {}

SettingsStore::SettingsStore(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::value(const QString& section, const QString& key) const {
    const QVariant v = m_settings->value(section + u'/' + key);
    // A hand-edited "Settings=9600,n,8,1" comes back as a list: join it again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool SettingsStore::setValue(const QString& section, const QString& key, const QString& text) {
    m_settings->setValue(section + u'/' + key, text);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString SettingsStore::fileName() const {
    return m_settings->fileName();
}
