/*
 * Drives Paula's serial port by polling with its interrupts turned off, timing waits by counting
 * raster line changes, and carries framed messages on it: two sync bytes, a type, a 16-bit length,
 * the payload and a CRC-32 over type, length and payload. frame_send writes a frame byte by byte.
 * frame_receive waits for the first byte without disabling, then reads the rest under Disable and
 * checks the length and the CRC. line_claim must run first, so that no system handler takes the
 * port's bytes.
 */
#include "line.h"

void line_claim(void) {
    INTENA = INTF_RBF | INTF_TBE; /* bit 15 clear: these two off */
    INTREQ = INTF_RBF | INTF_TBE;
}

/* The timeout counts changes of the beam's vertical position rather than its value, so wrapping at
   the end of a video frame does not matter; lines missed while other tasks run make the wait
   longer. */
int line_get(u32 lines) {
    u16 lastLine = VHPOSR >> 8;
    u32 passed = 0;
    for (;;) {
        const u16 status = SERDATR;
        if (status & SERDATR_RBF) {
            /* Clearing the request lets RBF show the next byte instead of this one again. */
            INTREQ = INTF_RBF;
            return status & 0xFF;
        }
        const u16 line = VHPOSR >> 8;
        if (line != lastLine) {
            lastLine = line;
            if (++passed >= lines)
                return -1;
        }
    }
}

void line_put(u8 byte) {
    while (!(SERDATR & SERDATR_TBE)) {
    }
    SERDAT = 0x100 | byte; /* one stop bit */
}

void line_drain(void) {
    while (!(SERDATR & SERDATR_TSRE)) {
    }
}

#ifdef CRC_TABLE
static u32 table[256];
static int tableMade;
u32 crc32_update(u32 crc, const u8* data, u32 length) {
    if (!tableMade) {
        for (u32 n = 0; n < 256; ++n) {
            u32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        tableMade = 1;
    }
    /* Inverting on entry and exit lets calls chain: starting at 0 and feeding the parts one after
       another gives the CRC of the whole, as frame_send does. */
    crc = ~crc;
    while (length--)
        crc = table[(crc ^ *data++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
#else
/* The loader's: small, slow enough only for a program of a few KB. */
u32 crc32_update(u32 crc, const u8* data, u32 length) {
    crc = ~crc;
    while (length--) {
        crc ^= *data++;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320UL ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}
#endif

static void put_bytes(const u8* p, u32 n) {
    while (n--)
        line_put(*p++);
}

void frame_send(u8 type, const u8* head, u16 headLength, const u8* data, u16 dataLength) {
    const u16 length = headLength + dataLength;
    u8 start[5] = {FRAME_SYNC1, FRAME_SYNC2, type, (u8)(length >> 8), (u8)length};
    /* The sync bytes stay outside the CRC; a HELLO frame with its two head bytes goes out as 5 + 2
       + 4 = 11 bytes. */
    u32 crc = crc32_update(0, start + 2, 3);
    crc = crc32_update(crc, head, headLength);
    crc = crc32_update(crc, data, dataLength);
    const u8 end[4] = {(u8)(crc >> 24), (u8)(crc >> 16), (u8)(crc >> 8), (u8)crc};
    put_bytes(start, 5);
    put_bytes(head, headLength);
    put_bytes(data, dataLength);
    put_bytes(end, 4);
}

/* After the length arrives, this holds the length with bit 16 set; after each payload byte, it
   holds that byte's index, so a frame cut after 1200 bytes leaves 1199. */
u32 frame_bytes_seen;

static int receive_rest(u8* buffer, u16 capacity, u8* type, u16* length, int c) {
    const u32 gap = LINES_PER_SECOND; /* the most a frame may pause between two bytes */
    /* The preamble and any noise before the frame are passed over. */
    while (c != FRAME_SYNC1) {
        if ((c = line_get(gap)) < 0)
            return FRAME_NONE;
    }
    u8 start[3];
    c = line_get(gap);
    if (c != FRAME_SYNC2)
        return FRAME_BAD;
    for (int i = 0; i < 3; ++i) {
        if ((c = line_get(gap)) < 0)
            return FRAME_BAD;
        start[i] = (u8)c;
    }
    const u16 n = (u16)((start[1] << 8) | start[2]);
    frame_bytes_seen = 0x10000UL | n;
    /* An oversized length is refused before any byte is stored, so buffer is never written beyond
       capacity. */
    if (n > capacity)
        return FRAME_BAD;
    for (u16 i = 0; i < n; ++i) {
        if ((c = line_get(gap)) < 0)
            return FRAME_BAD;
        buffer[i] = (u8)c;
        frame_bytes_seen = i;
    }
    u32 said = 0;
    for (int i = 0; i < 4; ++i) {
        if ((c = line_get(gap)) < 0)
            return FRAME_BAD;
        said = (said << 8) | (u32)c;
    }
    u32 crc = crc32_update(0, start, 3);
    crc = crc32_update(crc, buffer, n);
    if (crc != said)
        return FRAME_BAD;
    *type = start[0];
    *length = n;
    return FRAME_OK;
}

/* type and length are written only when the result is FRAME_OK. */
int frame_receive(u8* buffer, u16 capacity, u32 lines, u8* type, u16* length) {
    /* The first byte (of the PC's preamble) is awaited with the system running; from
     * then on nothing may take the processor for longer than a byte takes on the line. */
    const int c = line_get(lines);
    if (c < 0)
        return FRAME_NONE;
    Disable();
    const int got = receive_rest(buffer, capacity, type, length, c);
    Enable();
    return got;
}

void copy_bytes(void* to, const void* from, u32 n) {
    u8* t = to;
    const u8* f = from;
    while (n--)
        *t++ = *f++;
}

void fill_bytes(void* to, u8 value, u32 n) {
    u8* t = to;
    while (n--)
        *t++ = value;
}
