#pragma once

#include "common/Services.h"
#include "disk/DiskOpening.h"
#include "disk/frmDiskContents.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

enum class T : int;
class QProgressDialog;
class QWidget;
class TerminalModel;

// Looking inside disk images: File > Look Inside a Disk Image, and a double-click on a
// disk line of the terminal, which opens the image that line was shown for.
class DiskCommands {
  public:
    DiskCommands(Services services, QWidget& parent, const TerminalModel& terminal);
    ~DiskCommands();

    // The disk line just shown in the terminal and its image (a file, or `member` in
    // an archive): tied to where the line stands, not to its text.
    void described(const QString& line, const QString& imagePath, const QString& member);
    // A double-click on the line that begins at `start` in the terminal.
    void openLine(const QString& line, qint64 start);
    // The file dialog (at the last disk transferred), then the Disk contents window.
    void lookInside();
    void open(const QString& imagePath, const QString& member = {});
    frmDiskContents* window() const { return m_window; }
    // An image is being unpacked for the window (it comes up when that is done).
    bool opening() const { return m_opening != nullptr; }

  private:
    QString text(T id) const;
    void show(const QString& imagePath, const disksource::Source& source);
    void endOpening();

    Services m_s;
    QWidget& m_parent;
    const TerminalModel& m_terminal;
    QPointer<frmDiskContents> m_window;
    struct DiskLine {
        qint64 start = 0; // in the terminal's text, for its whole life
        QString line;
        QString imagePath;
        QString member;
    };
    QList<DiskLine> m_lines;
    QString m_lastImage; // where Look Inside starts
    // Unpacking an image, with a window that shows it and can cancel it.
    std::unique_ptr<DiskOpening> m_opening;
    std::unique_ptr<QProgressDialog> m_progress;
};
