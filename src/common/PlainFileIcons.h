#pragma once

#include <QAbstractFileIconProvider>

// Icons and type names for the file dialogs from what a file is (folder, file, link,
// device), never from what it holds: Qt's own provider reads a file's first bytes to
// guess its type, and a file of the system (/proc/kmsg) or a device can hold that
// read, and with it the whole program, forever.
class PlainFileIcons final : public QAbstractFileIconProvider {
  public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
