#pragma once

#include <QString>
#include <memory>

class QSettings;

// Texts by section and key in the per-user settings file
// (~/.config/Trackferry/Trackferry.conf). A missing key reads as the empty text.
class SettingsStore {
  public:
    // The user's own settings file.
    SettingsStore();
    // A settings file at the given path (tests, other profiles).
    explicit SettingsStore(const QString& path);
    ~SettingsStore();

    QString value(const QString& section, const QString& key) const;
    // False when the file could not be written; the file keeps its earlier content.
    bool setValue(const QString& section, const QString& key, const QString& text);
    QString fileName() const;

  private:
    std::unique_ptr<QSettings> m_settings;
};

// The names of the section and keys the program uses.
namespace keys {
inline const QString kProperties = QStringLiteral("Properties");
inline const QString kPorts = QStringLiteral("Ports");
inline const QString kSettings = QStringLiteral("Settings");
inline const QString kCommPort = QStringLiteral("CommPort");
inline const QString kHandshaking = QStringLiteral("Handshaking");
inline const QString kEcho = QStringLiteral("Echo");
inline const QString kAuto = QStringLiteral("Auto");
inline const QString kLanguage = QStringLiteral("Language");
inline const QString kDesign = QStringLiteral("Design");
} // namespace keys
