#pragma once

#include <QByteArray>

// Undoes the driver's marking of bytes with a parity or framing error (0xFF 0x00 x
// for a bad byte, 0xFF 0xFF for a real 0xFF), putting the replacement character in
// place of a bad byte. A marker cut by a read boundary is kept for the next block.
class ParityMarkDecoder {
  public:
    QByteArray decode(const QByteArray& block, char replacement);
    void reset() { m_pending.clear(); }

  private:
    QByteArray m_pending;
};
