// Received bytes on their way to the screen: the driver's parity marks undone, the
// block handed to the terminal as the communication handler does, the view drawn.
#include "FuzzCheck.h"
#include "common/Clock.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "serial/MSComm.h"
#include "serial/ParityMark.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "terminal/TerminalView.h"
#include "terminal/frmTerminal.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdint>

namespace {
// Answers every prompt with Cancel, empty text, no file or no choice (-1), so no dialog can stop
// the run.
class SilentPrompts final : public Prompts {
  public:
    MsgResult message(const MessageRequest&) override { return MsgResult::Cancel; }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    FileAnswer chooseFile(const FileRequest&) override { return {}; }
    int chooseItem(const QString&, const QString&, const QStringList&) override { return -1; }
};

// Members are built in declaration order. The store needs dir, comm needs os, and the window's
// Services refers to the members above it, so reordering them would pass references to unbuilt
// objects. comm always gets the same fixed device path.
struct Window {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("t.conf"))};
    PosixSerialOs os;
    MSComm comm{os, [](int) { return QStringLiteral("/dev/trackferry-fuzz-none"); }};
    ProgramState state;
    SystemClock clock;
    SilentPrompts prompts;
    frmTerminal window{Services{prompts, clock, store, comm, state, [] {}}};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_received";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    static QApplication app(argc, argv);
    // Static, so the terminal keeps its text from one input to the next.
    static Window w;
    if (size == 0)
        return 0;
    ParityMarkDecoder decoder;
    // The first byte is the replacement that the decoder is given.
    const char replacement = char(data[0]);
    size_t at = 1;
    while (at < size) {
        // Pieces are at most 97 bytes: 200 bytes after the first give 97, 97 and 6. One decoder
        // serves all the pieces of an input, and a block may be up to two bytes longer than its
        // piece.
        const size_t length = qMin<size_t>(size - at, 97);
        const QByteArray block = decoder.decode(
            QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length)), replacement);
        at += length;
        FUZZ_CHECK(block.size() <= qsizetype(length) + 2);
        if (!block.isEmpty())
            w.window.AppendToTerminal(QString::fromLatin1(block));
    }
    // The caret must stand at the end of the text after drawing.
    w.window.txtTerm->renderNow();
    FUZZ_CHECK(w.window.txtTerm->model().caret() == w.window.txtTerm->model().text().size());
    return 0;
}
