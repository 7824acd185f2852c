/*
 * Strips the driver's error marking from received bytes: a marked bad byte becomes the
 * replacement, a doubled 0xFF becomes one, and a marker cut off at the block's end waits in
 * m_pending for the next call.
 */
#include "ParityMark.h"

QByteArray ParityMarkDecoder::decode(const QByteArray& block, char replacement) {
    const QByteArray in = m_pending + block;
    m_pending.clear();
    QByteArray out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (c != char(0xFF)) {
            out.append(c);
            ++i;
            continue;
        }
        // A lone trailing 0xFF could start either marker, so it is held back.
        if (i + 1 >= in.size()) {
            m_pending = in.mid(i);
            break;
        }
        if (in[i + 1] == char(0xFF)) {
            out.append(char(0xFF));
            i += 2;
            continue;
        }
        if (in[i + 1] == char(0x00)) {
            // A block ending 0xFF 0x00 holds both bytes until the bad byte arrives.
            if (i + 2 >= in.size()) {
                m_pending = in.mid(i);
                break;
            }
            out.append(replacement);
            i += 3;
            continue;
        }
        // Not a marker the driver writes; keep the byte as it came.
        out.append(c);
        ++i;
    }
    return out;
}
