// The terminal side of the main window: received data and line events, text added
// to the terminal (and the log), typed keys, and the log commands.
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "serial/MSComm.h"
#include "settings/Folders.h"
#include "terminal/CommEventTable.h"
#include "terminal/LogCommands.h"
#include "terminal/TerminalView.h"
#include "terminal/frmTerminal.h"
#include "text/Texts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>

void frmTerminal::MSComm1_OnComm() {
    handleCommEvent(m_s.comm.CommEvent());
}

void frmTerminal::handleCommEvent(int code) {
    const CommEventInfo info = describeCommEvent(code);
    switch (info.kind) {
    case CommEventKind::Ignored:
        return;
    case CommEventKind::Data:
        if (!m_s.state.ReceiveBusy) {
            const QByteArray InputBuffer = m_s.comm.Input();
            if (!InputBuffer.isEmpty())
                AppendToTerminal(QString::fromLatin1(InputBuffer));
        }
        return;
    case CommEventKind::Event:
    case CommEventKind::Error:
        break;
    }
    if (info.losesData) {
        m_s.state.DataLost = true;
        AppendToTerminal(Text(T::DataLost));
    }
    const QString message = Text(info.message);
    m_statusPanel->showNote(message);
    if (info.kind == CommEventKind::Error)
        AppendToTerminal(message + QStringLiteral("\r\n"));
}

void frmTerminal::AppendToTerminal(const QString& text) {
    const TerminalModel::Appended appended = txtTerm->model().append(text);
    txtTerm->scheduleRender();
    if (!m_logCommands->isOpen())
        return;
    // The log holds what the terminal shows: a backspace that took the terminal's last
    // character is written too, so a reader of the log sees the same correction.
    QByteArray bytes = appended.text.toLatin1();
    if (appended.tookLast)
        bytes.prepend('\b');
    m_logCommands->write(bytes);
}

void frmTerminal::txtTerm_KeyPress(QChar code) {
    if (!m_s.comm.PortOpen()) {
        typeLocally(code);
        return;
    }
    // A key typed during a send would land in the middle of the image: it is not
    // sent, and the status panel says why (a box for every key would be worse). During
    // a receive keys still go out: an Amiga program may be driven that way.
    if (m_s.state.SendBusy) {
        m_statusPanel->showNote(Text(T::KeysNotDuringSend));
        return;
    }
    // Each character goes out as its one Latin-1 byte; anything beyond Latin-1 has no
    // byte on this line and is not sent.
    if (code.unicode() > 0xFF)
        return;
    m_s.comm.Output(QByteArray(1, char(code.unicode())));
    if (m_s.state.EchoOn) {
        echoLocally(code);
        return;
    }
    TerminalModel& model = txtTerm->model();
    model.setCaret(model.text().size());
    txtTerm->renderNow();
}

void frmTerminal::echoLocally(QChar code) {
    // The key went to the port: it shows as typed text, but a control combination that
    // edits with the port closed (select all, copy, paste) does nothing to the history.
    if (code.unicode() < 32 && code.unicode() != 8 && code.unicode() != 9 && code.unicode() != 13)
        return;
    txtTerm->model().type(code);
    txtTerm->renderNow();
}

void frmTerminal::typeLocally(QChar code) {
    TerminalModel& model = txtTerm->model();
    switch (code.unicode()) {
    case 1: // Ctrl+A
        model.setCaret(0, model.text().size());
        break;
    case 3: // Ctrl+C
        txtTerm->copy();
        return;
    case 22: { // Ctrl+V: pasted line breaks become CR LF like typed ones
        QString pasted = QApplication::clipboard()->text();
        pasted.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r');
        for (QChar c : std::as_const(pasted)) {
            if (c.unicode() <= 0xFF)
                model.type(c);
        }
        break;
    }
    case 8:
    case 9:
    case 13:
        model.type(code);
        break;
    default:
        if (code.unicode() < 32)
            return; // other control keys do not edit the text
        model.type(code);
    }
    txtTerm->renderNow();
}

// ---- log file ----

void frmTerminal::mnuOpenLog_Click() {
    m_logCommands->open();
}

void frmTerminal::mnuCloseLog_Click() {
    m_logCommands->close();
}

bool frmTerminal::logOpen() const {
    return m_logCommands->isOpen();
}
