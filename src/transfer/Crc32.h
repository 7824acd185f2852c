#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, preset all ones, final
// complement) over the bytes of a transfer.
class Crc32 {
  public:
    static constexpr quint32 kPolynomial = 0xEDB88320u;

    // Fills the lookup tables for a reflected polynomial.
    void BuildCrc32Table(quint32 polynomial = kPolynomial);
    bool built() const { return m_built; }
    void preset() { Crc32Register = 0xFFFFFFFFu; }
    void UpdateCrc32(const char* data, qsizetype length);
    void UpdateCrc32(const QByteArray& bytes) { UpdateCrc32(bytes.constData(), bytes.size()); }
    // Eight upper-case hexadecimal digits of the complemented register.
    QString FormatCrc32() const;
    // "CRC32: " and the checksum.
    QString reportLine() const { return QStringLiteral("CRC32: ") + FormatCrc32(); }

    quint32 Crc32Register = 0xFFFFFFFFu;

  private:
    // Slicing by eight: the same results as the byte-wise table, eight bytes a step.
    std::array<std::array<quint32, 256>, 8> m_tables{};
    bool m_built = false;
};
