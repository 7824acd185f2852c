/* The serial line, driven on Paula's registers, and the frames both Amiga programs
 * speak (see docs/amiga-protocol.md). */
#ifndef TRACKFERRY_LINE_H
#define TRACKFERRY_LINE_H
#include "amiga.h"

/* Raster lines: one passes every 64 microseconds, 15625 a second on a PAL Amiga. */
#define LINES_PER_SECOND 15625UL

#define FRAME_SYNC1 'T'
#define FRAME_SYNC2 'F'
#define FRAME_OK 1
#define FRAME_BAD 0
#define FRAME_NONE (-1)

/* Takes the port from the system: its interrupts off, so no handler takes a byte. */
void line_claim(void);
/* A byte, or -1 when none came within `lines` raster lines. */
int line_get(u32 lines);
void line_put(u8 byte);
/* Waits until the last byte has left the shift register. */
void line_drain(void);

u32 crc32_update(u32 crc, const u8* data, u32 length);

/* Sends type, length, `head`, `data` and the CRC-32 of all but the sync. */
void frame_send(u8 type, const u8* head, u16 headLength, const u8* data, u16 dataLength);
/* Receives one frame into `buffer` (its payload, at most `capacity` bytes): FRAME_OK,
 * FRAME_BAD (garbled or a wrong CRC) or FRAME_NONE (no frame began within `lines`). */
int frame_receive(u8* buffer, u16 capacity, u32 lines, u8* type, u16* length);

/* How far the last frame got: its stated length and the bytes of it that came. */
extern u32 frame_bytes_seen;

void copy_bytes(void* to, const void* from, u32 n);
void fill_bytes(void* to, u8 value, u32 n);
#endif
