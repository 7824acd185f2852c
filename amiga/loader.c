/* The loader: a few hundred bytes typed in over the line. It announces itself until
 * the PC answers with the companion, checks the companion's CRC-32 (a damaged one is
 * never run; it asks again), places it in memory as AmigaDOS would and starts it. */
#include "line.h"

#define MOST_BYTES 65535UL
#define HUNK_HEADER 0x3F3
#define HUNK_CODE 0x3E9
#define HUNK_RELOC32 0x3EC
#define HUNK_END 0x3F2

static void* dos;

static void say(const char* text) {
    u32 n = 0;
    while (text[n])
        ++n;
    Write(dos, Output(dos), text, n);
}

/* One code hunk with its relocations, as the project's linker writes the companion;
 * its memory, ready to run, or 0. */
static u8* place(const u32* file, u32 longs, u32* size) {
    if (longs < 8 || file[0] != HUNK_HEADER || file[1] != 0 || file[2] != 1 || file[3] != 0 ||
        file[4] != 0 || file[6] != HUNK_CODE)
        return 0;
    const u32 memLongs = file[5] & 0x3FFFFFFFUL;
    const u32 codeLongs = file[7];
    if (codeLongs > memLongs || 8 + codeLongs > longs)
        return 0;
    *size = memLongs << 2;
    u8* code = AllocMem(*size, MEMF_PUBLIC | MEMF_CLEAR);
    if (!code)
        return 0;
    /* Long by long: the loader's own bytes stay clear of XON and XOFF this way. */
    u32* to = (u32*)code;
    for (u32 i = 0; i < codeLongs; ++i)
        to[i] = file[8 + i];
    u32 at = 8 + codeLongs;
    if (at < longs && file[at] == HUNK_RELOC32) {
        ++at;
        while (at < longs && file[at] != 0) {
            const u32 count = file[at];
            if (at + 2 + count > longs || file[at + 1] != 0)
                goto bad;
            at += 2;
            for (u32 i = 0; i < count; ++i, ++at) {
                const u32 offset = file[at];
                if (offset > (codeLongs << 2) - 4 || (offset & 1))
                    goto bad;
                *(u32*)(code + offset) += (u32)code;
            }
        }
        ++at;
    }
    if (at < longs && file[at] == HUNK_END)
        return code;
bad:
    FreeMem(code, *size);
    return 0;
}

int main(void) {
    dos = OpenLibrary("dos.library", 0);
    if (!dos)
        return 20;
    u8* buffer = AllocMem(MOST_BYTES + 1, MEMF_PUBLIC);
    if (!buffer) {
        CloseLibrary(dos);
        return 20;
    }
    say("Trackferry loader: waiting for the PC to send the companion. Ctrl-C stops.\n");
    /* The line is polled: below every other task, the system still runs meanwhile. */
    SetTaskPri(FindTask(0), -1);
    line_claim();
    int result = 5;
    for (;;) {
        if (SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) {
            say("Stopped.\n");
            break;
        }
        static const char hello[] = "TRACKFERRY-LOADER v1";
        frame_send('L', (const u8*)hello, sizeof hello - 1, 0, 0);
        u8 type = 0;
        u16 length = 0;
        const int got = frame_receive(buffer, MOST_BYTES, 3 * LINES_PER_SECOND, &type, &length);
        if (got == FRAME_NONE)
            continue;
        if (got == FRAME_BAD || type != 'C' || (length & 3)) {
            say("The companion arrived damaged. Asking for it again.\n");
            const u8 seen[4] = {(u8)(frame_bytes_seen >> 24), (u8)(frame_bytes_seen >> 16),
                                (u8)(frame_bytes_seen >> 8), (u8)frame_bytes_seen};
            frame_send('B', seen, 4, 0, 0);
            continue;
        }
        u32 size = 0;
        u8* code = place((const u32*)buffer, length >> 2, &size);
        if (!code) {
            say("What arrived is no companion. Asking again.\n");
            continue;
        }
        /* A 68020 or later may hold old instructions in its cache (Kickstart 2.0 on). */
        if (*(u16*)((u8*)SYSBASE + 20) >= 37)
            (void)lib0(SYSBASE, -636);
        say("Companion received, CRC-32 correct. Starting it.\n");
        result = ((int (*)(void))code)();
        FreeMem(code, size);
        break;
    }
    FreeMem(buffer, MOST_BYTES + 1);
    CloseLibrary(dos);
    return result;
}
