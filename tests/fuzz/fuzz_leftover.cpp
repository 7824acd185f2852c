// The HEX line of bytes left over after a receive.
#include "FuzzCheck.h"
#include "transfer/TransferMath.h"

#include <cstdint>

// Each byte becomes two hex digits and a space, so n bytes give 3n characters. The loop reads
// every pair back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString hex = transfermath::BytesToHex(bytes);
    FUZZ_CHECK(hex.size() == bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bool ok = false;
        FUZZ_CHECK(hex.mid(i * 3, 2).toUInt(&ok, 16) == static_cast<unsigned char>(bytes[i]));
        FUZZ_CHECK(ok && hex[i * 3 + 2] == u' ');
    }
    const QString line =
        transfermath::leftoverHexLine(bytes, QStringLiteral("\u2026 (%1 bytes in all)"));
    FUZZ_CHECK(line.startsWith(QStringLiteral("HEX: ")));
    // The line is "HEX: " followed by at most kLeftoverShown bytes in that form. The "bytes in
    // all" part from the format appears only when bytes were cut off.
    const qsizetype shown = qMin(bytes.size(), transfermath::kLeftoverShown);
    FUZZ_CHECK(line.mid(5, shown * 3) == hex.left(shown * 3));
    FUZZ_CHECK((bytes.size() > shown) == line.contains(QStringLiteral("bytes in all")));
    return 0;
}
