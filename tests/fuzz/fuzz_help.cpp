// A help file from outside: read in the child process as the help window reads it, then
// its contents, index and pages laid out by the help window. The same bytes also go
// in as a contents file and a page of their own, which the child would hand over as
// they are.
#include "FuzzCheck.h"
#include "help/HelpContent.h"
#include "help/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_help";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    static QApplication app(argc, argv);
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString path = dir.filePath(QStringLiteral("input.chm"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    const HelpContent read = HelpContent::readIsolated(path);
    HelpContent crafted;
    crafted.add(QStringLiteral("toc.hhc"), bytes);
    crafted.add(QStringLiteral("index.hhk"), bytes);
    crafted.add(QStringLiteral("start.html"), bytes);
    for (const HelpContent* content : std::initializer_list<const HelpContent*>{&read, &crafted}) {
        HelpWindow help(Language::English);
        if (!help.load(*content, path))
            continue;
        help.openPage(QStringLiteral("start.html"));
        (void)help.page->document()->size(); // laid out
        FUZZ_CHECK(help.index->count() <= HelpWindow::kMaxEntries);
    }
    return 0;
}
