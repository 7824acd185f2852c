#include "TryOutScreen.h"

#include "resources/Icons.h"
#include "text/Texts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TryOutScreen::TryOutScreen(QProcess& peer, Language language, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_peer(peer) {
    auto t = [language](T id) { return texts::get(id, language); };
    setObjectName(QStringLiteral("TryOutScreen"));
    setWindowTitle(t(T::TryScreenTitle));
    setWindowIcon(icons::appIcon());
    resize(420, 300);

    m_hint = new QLabel(t(T::TryScreenHint), this);
    m_hint->setWordWrap(true);
    said = new QPlainTextEdit(this);
    said->setObjectName(QStringLiteral("said"));
    said->setReadOnly(true);
    said->setAccessibleName(t(T::TryScreenSaid));
    sendDisk = new QPushButton(t(T::TryScreenSend), this);
    sendDisk->setObjectName(QStringLiteral("sendDisk"));
    // While a receive runs, its status window takes the activation back from every
    // other window, and with it the keyboard focus: a button that had the focus would
    // lose its press before the release. Without focus it takes a click all the same;
    // a screen reader presses it through its action.
    sendDisk->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    layout->addWidget(said, 1);
    layout->addWidget(sendDisk);

    connect(sendDisk, &QPushButton::clicked, this, [this] { m_peer.write("send\n"); });
    connect(&m_peer, &QProcess::readyReadStandardOutput, this, &TryOutScreen::readPeer);
    readPeer(); // what came with the first line
}

void TryOutScreen::readPeer() {
    while (m_peer.canReadLine()) {
        const QString line = QString::fromUtf8(m_peer.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("say ")))
            said->appendPlainText(line.mid(4));
        else if (line == u"say")
            said->appendPlainText(QString()); // a blank line of its words
    }
}

QRect TryOutScreen::placeBeside(const QRect& main, const QSize& preferred, const QRect& area) {
    constexpr int kGap = 8;
    constexpr int kNarrowest = 300; // its words still read in lines of a few words
    const int room = area.right() - (main.right() + kGap);
    if (room >= kNarrowest)
        return {QPoint(main.right() + kGap, main.top()),
                QSize(qMin(preferred.width(), room), preferred.height())};
    const int roomLeft = main.left() - area.left() - kGap;
    if (roomLeft >= kNarrowest) {
        const int width = qMin(preferred.width(), roomLeft);
        return {QPoint(main.left() - kGap - width, main.top()), QSize(width, preferred.height())};
    }
    // No room beside: below it, as much of it as the screen shows.
    const int height = qMax(150, qMin(preferred.height(), area.bottom() - main.bottom() - kGap));
    return {QPoint(area.left(), qMin(main.bottom() + kGap, area.bottom() - height + 1)),
            QSize(qMin(preferred.width(), area.width()), height)};
}

void TryOutScreen::showBeside(QWidget* mainWindow, int mainWidth) {
    QRect area = mainWindow->frameGeometry();
    if (const QScreen* s = mainWindow->screen())
        area = s->availableGeometry();
    // Client areas throughout: the window manager's frames are alike and not yet known
    // for this window, so both go by their inner top.
    const QSize frame = mainWindow->frameGeometry().size() - mainWindow->size();
    constexpr int kBeside = 8 + 330; // the gap and this window, a little narrower than usual
    QRect main = mainWindow->geometry();
    if (mainWidth > main.width() + frame.width()) {
        main.setWidth(qMin(mainWidth, area.width() - kBeside) - frame.width());
        // Both windows side by side, in the middle of the screen.
        main.moveLeft(area.left() +
                      qMax(0, (area.width() - main.width() - frame.width() - kBeside) / 2));
        mainWindow->setGeometry(main);
    }
    const QRect place = placeBeside(main.adjusted(0, 0, frame.width(), 0), size() + frame, area);
    setGeometry(QRect(place.topLeft(), place.size() - frame));
    show();
}
