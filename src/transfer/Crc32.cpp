/*
 * Computes a reflected CRC-32 eight bytes at a time. BuildCrc32Table fills table 0 bit by bit and
 * derives tables 1 to 7 from it. UpdateCrc32 builds the tables on first use, folds whole
 * eight-byte words into the public register and finishes any tail byte by byte. The register is
 * preset by the caller and complemented only when formatted, so several updates chain into one
 * checksum.
 */
#include "Crc32.h"

#include <QtEndian>
#include <cstring>

void Crc32::BuildCrc32Table(quint32 polynomial) {
    for (quint32 i = 0; i < 256; ++i) {
        quint32 v = i;
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 1) ? (v >> 1) ^ polynomial : v >> 1;
        m_tables[0][i] = v;
    }
    for (int t = 1; t < 8; ++t) {
        for (int i = 0; i < 256; ++i) {
            const quint32 prev = m_tables[t - 1][i];
            // Entry i of table t is the CRC of byte i followed by t zero bytes: the entry of table
            // t-1, advanced by one more byte through table 0.
            m_tables[t][i] = (prev >> 8) ^ m_tables[0][prev & 0xFF];
        }
    }
    m_built = true;
}

void Crc32::UpdateCrc32(const char* data, qsizetype length) {
    if (!m_built)
        BuildCrc32Table();
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    quint32 crc = Crc32Register;
    while (length >= 8) {
        quint32 lo;
        quint32 hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        // The tables take the first byte of a word in the low bits, so big-endian hosts swap the
        // words to little-endian order.
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            lo = qFromLittleEndian(lo);
            hi = qFromLittleEndian(hi);
        }
        lo ^= crc;
        // The lowest byte of lo is eight bytes from the end, so it takes table 7; the top byte of
        // hi comes last and takes table 0.
        crc = m_tables[7][lo & 0xFF] ^ m_tables[6][(lo >> 8) & 0xFF] ^
              m_tables[5][(lo >> 16) & 0xFF] ^ m_tables[4][lo >> 24] ^ m_tables[3][hi & 0xFF] ^
              m_tables[2][(hi >> 8) & 0xFF] ^ m_tables[1][(hi >> 16) & 0xFF] ^
              m_tables[0][hi >> 24];
        p += 8;
        length -= 8;
    }
    while (length-- > 0)
        crc = (crc >> 8) ^ m_tables[0][(crc ^ *p++) & 0xFF];
    Crc32Register = crc;
}

QString Crc32::FormatCrc32() const {
    // The value is complemented, then padded with zeros to eight digits: a complemented value of
    // 0xABC prints as "00000ABC".
    return QStringLiteral("%1").arg(Crc32Register ^ 0xFFFFFFFFu, 8, 16, QChar(u'0')).toUpper();
}
