#include "AmigaFrames.h"

#include "transfer/Crc32.h"

namespace amigaframes {
namespace {
constexpr qsizetype kHead = 5; // "TF", type, length
constexpr qsizetype kCrc = 4;
// The Amiga sends nothing longer than a track with its header; a longer length is
// noise that looked like a frame's start.
constexpr qsizetype kLongestFromAmiga = kTrackBytes + 16;

// The frames' CRC-32 is the transfers' own (only the window's thread reads frames).
quint32 crcOf(const char* data, qsizetype length) {
    static Crc32 crc;
    crc.preset();
    crc.UpdateCrc32(data, length);
    return ~crc.Crc32Register;
}
} // namespace

QByteArray encode(char type, const QByteArray& payload) {
    QByteArray body;
    body.reserve(3 + payload.size());
    body.append(type);
    body.append(char(payload.size() >> 8));
    body.append(char(payload.size()));
    body.append(payload);
    const quint32 crc = crcOf(body.constData(), body.size());
    QByteArray out(16, char(0x55));
    out += "TF";
    out += body;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char(crc >> shift));
    return out;
}

void Reader::feed(const QByteArray& bytes) {
    m_buffer += bytes;
    scan();
}

QList<Frame> Reader::take() {
    return std::exchange(m_frames, {});
}

void Reader::scan() {
    for (;;) {
        // The first start that is followed by a whole frame with a matching CRC wins; a
        // start whose frame is not all here yet holds the bytes from it, unless a later
        // start already holds a whole frame (then the first was noise).
        qsizetype keepFrom = -1;
        qsizetype at = m_buffer.indexOf("TF");
        bool found = false;
        while (at >= 0) {
            if (m_buffer.size() - at < kHead) {
                if (keepFrom < 0)
                    keepFrom = at;
                break;
            }
            const qsizetype length =
                qsizetype(quint8(m_buffer[at + 3])) << 8 | quint8(m_buffer[at + 4]);
            if (length <= kLongestFromAmiga) {
                const qsizetype end = at + kHead + length + kCrc;
                if (end <= m_buffer.size()) {
                    const quint32 said = quint32(quint8(m_buffer[end - 4])) << 24 |
                                         quint32(quint8(m_buffer[end - 3])) << 16 |
                                         quint32(quint8(m_buffer[end - 2])) << 8 |
                                         quint8(m_buffer[end - 1]);
                    if (crcOf(m_buffer.constData() + at + 2, 3 + length) == said) {
                        m_frames.append({m_buffer[at + 2], m_buffer.mid(at + kHead, length)});
                        m_buffer.remove(0, end);
                        found = true;
                        break;
                    }
                } else if (keepFrom < 0) {
                    keepFrom = at;
                }
            }
            at = m_buffer.indexOf("TF", at + 1);
        }
        if (found)
            continue;
        if (keepFrom >= 0)
            m_buffer.remove(0, keepFrom);
        else // nothing that could begin a frame; a last 'T' may be the half of one
            m_buffer.remove(0, m_buffer.endsWith('T') ? m_buffer.size() - 1 : m_buffer.size());
        return;
    }
}

} // namespace amigaframes
