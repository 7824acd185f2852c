/*
 * Keeps the last folder used for each kind of file in the settings store. A stored folder is
 * offered again only while it still exists.
 */
#include "Folders.h"

#include "SettingsStore.h"

#include <QFileInfo>

namespace folders {
namespace {
const QString kGroup = QStringLiteral("Folders");

QString key(Kind kind) {
    switch (kind) {
    case Kind::Send:
        return QStringLiteral("Send");
    case Kind::Receive:
        return QStringLiteral("Receive");
    case Kind::Log:
        return QStringLiteral("Log");
    }
    // Every enumerator returns above; the empty key is only reached with a value outside the enum.
    return {};
}
} // namespace

QString last(const SettingsStore& store, Kind kind) {
    const QString folder = store.value(kGroup, key(kind));
    // A folder that was deleted or renamed since it was stored reads as empty, so the dialog falls
    // back to its own start folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void remember(SettingsStore& store, Kind kind, const QString& chosenFile) {
    const QString folder = QFileInfo(chosenFile).absolutePath();
    // An unchanged folder is not written again, so choosing files in the same folder does not
    // rewrite the settings file each time.
    if (folder.isEmpty() || store.value(kGroup, key(kind)) == folder)
        return;
    // A folder that cannot be saved is only a convenience lost: no message.
    store.setValue(kGroup, key(kind), folder);
}

} // namespace folders
