/*
 * Gives icons and type names for the file dialogs from QFileInfo's kind tests and the suffix of
 * the name alone. Icons come from the application style's standard set.
 */
#include "PlainFileIcons.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

QIcon PlainFileIcons::icon(IconType type) const {
    QStyle* style = QApplication::style();
    switch (type) {
    case Computer:
        // Each icon kind maps to the style's matching standard icon.
        return style->standardIcon(QStyle::SP_ComputerIcon);
    case Desktop:
        return style->standardIcon(QStyle::SP_DesktopIcon);
    case Trashcan:
        return style->standardIcon(QStyle::SP_TrashIcon);
    case Network:
        return style->standardIcon(QStyle::SP_DriveNetIcon);
    case Drive:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case Folder:
        return style->standardIcon(QStyle::SP_DirIcon);
    // File falls out of the switch to the plain file icon below.
    case File:
        break;
    }
    return style->standardIcon(QStyle::SP_FileIcon);
}

QIcon PlainFileIcons::icon(const QFileInfo& info) const {
    // A root is also a directory, so it is tested first to get the drive icon.
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return QApplication::style()->standardIcon(info.isSymLink() ? QStyle::SP_DirLinkIcon
                                                                    : QStyle::SP_DirIcon);
    return QApplication::style()->standardIcon(info.isSymLink() ? QStyle::SP_FileLinkIcon
                                                                : QStyle::SP_FileIcon);
}

QString PlainFileIcons::type(const QFileInfo& info) const {
    // The same words Qt's dialog uses, from the name alone.
    if (info.isRoot())
        return QApplication::translate("QAbstractFileIconProvider", "Drive");
    if (info.isDir())
        return QApplication::translate("QAbstractFileIconProvider", "Folder",
                                       "All other platforms");
    // Devices, sockets and pipes are named just "File" and their suffix is not used.
    if (!info.isFile())
        return QApplication::translate("QAbstractFileIconProvider", "File");
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return QApplication::translate("QAbstractFileIconProvider", "File");
    // "track.log" becomes "log File", with the suffix as it stands.
    return QApplication::translate("QAbstractFileIconProvider", "%1 File").arg(suffix);
}
