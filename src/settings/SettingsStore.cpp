#include "SettingsStore.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

SettingsStore::SettingsStore()
    : SettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                    QStringLiteral("/Trackferry/Trackferry.conf")) {}

SettingsStore::SettingsStore(const QString& path) : m_path(path) {
    // Reading a FIFO would wait for a writer forever, and saving over a device or a
    // folder would replace it: only a regular file (or none yet) is used.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        m_loadProblem = QStringLiteral("%1 is not a regular file; Trackferry starts with its "
                                       "default settings and cannot save them")
                            .arg(path);
        return;
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::value(const QString& section, const QString& key) const {
    const QString name = section + u'/' + key;
    if (!m_settings)
        return m_memory.value(name);
    const QVariant v = m_settings->value(name);
    // A hand-edited "Settings=9600,n,8,1" comes back as a list: join it again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool SettingsStore::contains(const QString& section, const QString& key) const {
    const QString name = section + u'/' + key;
    return m_settings ? m_settings->contains(name) : m_memory.contains(name);
}

void SettingsStore::set(const QString& section, const QString& key, const QString& text) {
    const QString name = section + u'/' + key;
    if (m_settings)
        m_settings->setValue(name, text);
    else
        m_memory.insert(name, text);
}

void SettingsStore::remove(const QString& section, const QString& key) {
    const QString name = section + u'/' + key;
    if (m_settings)
        m_settings->remove(name);
    else
        m_memory.remove(name);
}

bool SettingsStore::save() {
    if (!m_settings) {
        m_saveError = QStringLiteral("Cannot save the settings: %1").arg(m_loadProblem);
        return false;
    }
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError) {
        m_saveError.clear();
        return true;
    }
    m_saveError = QStringLiteral("Cannot save the settings in %1 (check that the folder "
                                 "exists, is a folder and can be written)")
                      .arg(m_path);
    return false;
}

bool SettingsStore::setValue(const QString& section, const QString& key, const QString& text) {
    set(section, key, text);
    return save();
}
