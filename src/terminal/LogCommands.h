#pragma once

#include "common/Services.h"
#include "terminal/LogFile.h"

#include <QByteArray>

enum class T : int;
class CommonDialog;
class QAction;

// Open Log File and Close Log File: choosing the file, the log itself, and writing to
// it with a retry question when the disk refuses. The two menu items follow whether a
// log is open.
class LogCommands {
  public:
    LogCommands(Services services, CommonDialog& dialog, QAction& openItem, QAction& closeItem);

    void open();
    void close();
    bool isOpen() const { return m_log.isOpen(); }
    // Appends what the terminal showed; on a failed write asks Retry or Cancel until
    // it is written or the log is closed.
    void write(const QByteArray& bytes);

  private:
    QString text(T id) const;
    // The file the user chose, asked about replacing it; empty when nothing is opened.
    QString choosePath();

    Services m_s;
    CommonDialog& m_dialog;
    QAction& m_openItem;
    QAction& m_closeItem;
    LogFile m_log;
};
