#pragma once

#include <QByteArray>
#include <QList>

// The frames Trackferry and its Amiga programs exchange (docs/amiga-protocol.md): "TF",
// type, length, payload, CRC-32.
namespace amigaframes {

// The drive's tracks: one head of one cylinder, 11 sectors; 160 make a DD disk. (The
// track ranges of Send count 11264 bytes, a cylinder, as a track.)
constexpr qsizetype kTrackBytes = 5632;
constexpr int kTracks = 160;

struct Frame {
    char type = 0;
    QByteArray payload;
};

// A frame for the Amiga, with the preamble that lets it take the frame whole.
QByteArray encode(char type, const QByteArray& payload);

// Finds frames in what the line brings, passing over anything else (boot messages,
// noise, a frame spoiled on the way).
class Reader {
  public:
    void feed(const QByteArray& bytes);
    // The frames found so far, oldest first; they are handed over once.
    QList<Frame> take();

  private:
    void scan();
    QByteArray m_buffer;
    QList<Frame> m_frames;
};

} // namespace amigaframes
