#include "SettingsStore.h"

#include "text/Texts.h"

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
        m_problem = Problem::NotRegular;
        return;
    }
    // Settings take a few hundred bytes; a file far larger is not this program's, and
    // reading it would cost memory and time at every start. It is left as it is.
    if (info.size() > kMaxFileBytes) {
        m_problem = Problem::TooLarge;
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
    if (m_settings)
        m_settings->sync();
    m_saveFailed = !m_settings || m_settings->status() != QSettings::NoError;
    return !m_saveFailed;
}

QString SettingsStore::loadProblem(Language language) const {
    switch (m_problem) {
    case Problem::None:
        break;
    case Problem::NotRegular:
        return texts::get(T::SettingsFileNotRegular, language).arg(m_path);
    case Problem::TooLarge:
        return texts::get(T::SettingsFileTooLarge, language)
            .arg(m_path, QString::number(kMaxFileBytes / 1024));
    }
    return {};
}

QString SettingsStore::saveError(Language language) const {
    if (!m_saveFailed)
        return {};
    if (m_problem != Problem::None)
        return texts::get(T::CannotSaveSettingsBecause, language).arg(loadProblem(language));
    return texts::get(T::CannotSaveSettings, language).arg(m_path);
}

bool SettingsStore::setValue(const QString& section, const QString& key, const QString& text) {
    set(section, key, text);
    return save();
}
