#pragma once

#include "common/Language.h"
#include <QHash>
#include <QString>
#include <memory>

class QSettings;

// Texts by section and key in the per-user settings file
// (~/.config/Trackferry/Trackferry.conf). A missing key reads as the empty text.
// Changes are held in memory until save(), which writes the whole file at once (a
// new file renamed over the old one), so the file never holds half a change.
class SettingsStore {
  public:
    // The user's own settings file.
    SettingsStore();
    // A settings file at the given path (tests, other profiles).
    explicit SettingsStore(const QString& path);
    ~SettingsStore();

    QString value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const;
    // Changes the value in memory only.
    void set(const QString& section, const QString& key, const QString& text);
    void remove(const QString& section, const QString& key);
    // Writes every change; false (with saveError()) when the file could not be written,
    // and the file then keeps its earlier content.
    bool save();
    // set() and save() in one.
    bool setValue(const QString& section, const QString& key, const QString& text);

    QString fileName() const { return m_path; }
    // Why the last save failed, in the language.
    QString saveError(Language language = Language::English) const;
    // Why the file was not read at start (not a regular file, or far too large for
    // settings); empty when it was.
    QString loadProblem(Language language = Language::English) const;

    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

  private:
    QString m_path;
    // Null when the file could not be used; the values then live in m_memory only.
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QString> m_memory;
    enum class Problem { None, NotRegular, TooLarge } m_problem = Problem::None;
    bool m_saveFailed = false;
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
