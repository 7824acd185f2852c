/* The companion: reads and writes floppies track by track for the PC, one frame per
 * track, answering to the PC's commands (docs/amiga-protocol.md). It prints what it
 * does on the Shell it was started from; Ctrl-C there ends it between two frames. */
#include "line.h"

/* One side of one cylinder: 11 sectors. */
#define TRACK_BYTES 5632UL
#define SECTOR_BYTES 512UL
#define SECTORS 11
#define TRACKS 160
#define BUFFER_BYTES (TRACK_BYTES + 16)
#define VERSION 1

/* Frames. From the PC: */
#define CMD_QUERY 'Q'     /* drive */
#define CMD_READDISK 'R'  /* drive, first, last */
#define CMD_WRITEDISK 'W' /* drive, first, last */
#define ANS_ACCEPT 'A'    /* track */
#define ANS_RESEND 'N'    /* track */
#define PUT_TRACK 'P'     /* track, data */
#define ABORT 'X'
#define QUIT 'Z'
/* From the Amiga: */
#define HELLO 'H'      /* version */
#define INFO 'I'       /* drive, state, protected, volume name */
#define TRACK_DATA 'D' /* track, flags, bad sectors (2), data */
#define ALIVE 'K'      /* track, what */
#define GIVE 'G'       /* track */
#define WRITTEN 'S'    /* track, result */
#define DONE 'E'       /* result */

#define ALIVE_READING 0
#define ALIVE_RETRYING 1
#define ALIVE_WRITING 2
#define ALIVE_SECTORS 3

#define RESULT_OK 0
#define RESULT_NO_DISK 1
#define RESULT_PROTECTED 2
#define RESULT_NO_DRIVE 3
#define RESULT_ABORTED 4
#define RESULT_LINE 5
#define RESULT_WRITE_FAILED 6

#define TRIES_PER_FRAME 20

static void* dos;
static u8* trackBuffer; /* chip memory: trackdisk's DMA reads and writes it */
static u8* checkBuffer;
static u8* frame; /* what the PC sends */
static struct MsgPort port;
static struct IOStdReq io;
static int unitOpen = -1;

static void say(const char* text) {
    u32 n = 0;
    while (text[n])
        ++n;
    Write(dos, Output(dos), text, n);
}

static void say_number(u32 n) {
    char digits[12];
    int at = 11;
    digits[at] = 0;
    do {
        /* n / 10 without a division routine in the loop's way */
        const u32 q = (n * 0xCCCDUL) >> 19;
        digits[--at] = (char)('0' + (n - q * 10));
        n = q;
    } while (n && at > 0);
    say(digits + at);
}

static int ctrl_c(void) {
    return (SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) != 0;
}

static void send_byte_frame(u8 type, u8 a, u8 b) {
    const u8 head[2] = {a, b};
    frame_send(type, head, 2, 0, 0);
}

/* ---- the drive ---- */

static void close_drive(void) {
    if (unitOpen >= 0) {
        io.command = TD_MOTOR;
        io.length = 0;
        (void)DoIO(&io);
        CloseDevice(&io);
        unitOpen = -1;
    }
}

static int open_drive(int unit) {
    if (unitOpen == unit)
        return 1;
    close_drive();
    fill_bytes(&io, 0, sizeof io);
    io.msg.node.type = NT_MESSAGE;
    io.msg.replyport = &port;
    io.msg.length = sizeof io;
    if (OpenDevice("trackdisk.device", (u32)unit, &io, 0) != 0)
        return 0;
    unitOpen = unit;
    return 1;
}

static i32 drive_do(u16 command, void* data, u32 offset, u32 length) {
    io.command = command;
    io.data = data;
    io.offset = offset;
    io.length = length;
    io.flags = 0;
    return DoIO(&io);
}

/* Runs a drive command while telling the PC, every second, that the Amiga is alive. */
static i32 drive_alive(u16 command, void* data, u32 offset, u32 length, u8 track, u8 what) {
    io.command = command;
    io.data = data;
    io.offset = offset;
    io.length = length;
    io.flags = 0;
    SendIO(&io);
    u16 lastLine = VHPOSR >> 8;
    u32 lines = 0;
    while (!CheckIO(&io)) {
        const u16 line = VHPOSR >> 8;
        if (line != lastLine) {
            lastLine = line;
            /* Lines are missed while other tasks run: a second is at least this. */
            if (++lines >= LINES_PER_SECOND / 2) {
                send_byte_frame(ALIVE, track, what);
                lines = 0;
            }
        }
    }
    return WaitIO(&io);
}

static u8 disk_state(int unit, u8* protectedDisk) {
    if (!open_drive(unit))
        return RESULT_NO_DRIVE;
    io.command = TD_CHANGESTATE;
    io.flags = 0;
    (void)DoIO(&io);
    if (io.actual != 0)
        return RESULT_NO_DISK;
    io.command = TD_PROTSTATUS;
    io.flags = 0;
    (void)DoIO(&io);
    *protectedDisk = io.actual != 0;
    return RESULT_OK;
}

/* A track into trackBuffer; on errors again, then sector by sector, the sectors that
 * cannot be read zero-filled and marked in `bad` (bit n: sector n). */
static u8 read_track(u8 track, u16* bad) {
    const u32 offset = (u32)track * TRACK_BYTES;
    *bad = 0;
    u8 error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            drive_do(CMD_CLEAR, 0, 0, 0);
        const i32 got = drive_alive(CMD_READ, trackBuffer, offset, TRACK_BYTES, track,
                                    attempt ? ALIVE_RETRYING : ALIVE_READING);
        if (got == 0)
            return error;
        error = (u8)got;
    }
    for (int s = 0; s < SECTORS; ++s) {
        u8* at = trackBuffer + (u32)s * SECTOR_BYTES;
        drive_do(CMD_CLEAR, 0, 0, 0);
        if (drive_alive(CMD_READ, at, offset + (u32)s * SECTOR_BYTES, SECTOR_BYTES, track,
                        ALIVE_SECTORS) != 0) {
            fill_bytes(at, 0, SECTOR_BYTES);
            *bad |= (u16)(1U << s);
        }
    }
    return error;
}

/* Writes the PC's bytes to the track (formatting it when a plain write fails, as on a
 * disk never formatted), writes it out and reads it back. The last error stays in
 * `error`. */
static u8 write_track(u8 track, const u8* data, u8* error) {
    const u32 offset = (u32)track * TRACK_BYTES;
    for (int attempt = 0; attempt < 3; ++attempt) {
        copy_bytes(trackBuffer, data, TRACK_BYTES);
        i32 got = drive_alive(CMD_WRITE, trackBuffer, offset, TRACK_BYTES, track, ALIVE_WRITING);
        if (got == 0)
            got = drive_alive(CMD_UPDATE, 0, 0, 0, track, ALIVE_WRITING);
        if (got != 0) {
            copy_bytes(trackBuffer, data, TRACK_BYTES);
            got = drive_alive(TD_FORMAT, trackBuffer, offset, TRACK_BYTES, track, ALIVE_WRITING);
        }
        if (got != 0) {
            *error = (u8)got;
            continue;
        }
        drive_do(CMD_CLEAR, 0, 0, 0);
        fill_bytes(checkBuffer, 0, TRACK_BYTES);
        got = drive_alive(CMD_READ, checkBuffer, offset, TRACK_BYTES, track, ALIVE_WRITING);
        if (got != 0) {
            *error = (u8)got;
            continue;
        }
        int same = 1;
        for (u32 i = 0; i < TRACK_BYTES && same; ++i)
            same = checkBuffer[i] == data[i];
        if (same)
            return RESULT_OK;
        *error = 0xFF; /* read back, but not the same bytes */
    }
    return RESULT_WRITE_FAILED;
}

/* ---- the conversation ---- */

/* Waits for the PC's answer to a track: 1 accepted, 0 send again, -1 abort. */
static int answer_for(u8 track) {
    u8 type = 0;
    u16 length = 0;
    const int got = frame_receive(frame, BUFFER_BYTES, 3 * LINES_PER_SECOND, &type, &length);
    if (got != FRAME_OK)
        return 0;
    if (type == ABORT)
        return -1;
    if (type == ANS_ACCEPT && length >= 1 && frame[0] == track)
        return 1;
    return 0;
}

static void read_disk(int unit, u8 first, u8 last) {
    u8 isProtected = 0;
    const u8 state = disk_state(unit, &isProtected);
    if (state != RESULT_OK) {
        send_byte_frame(DONE, state, 0);
        return;
    }
    say("Reading DF");
    say_number((u32)unit);
    say(": for the PC...\n");
    for (u32 t = first; t <= last; ++t) {
        const u8 track = (u8)t;
        u16 bad = 0;
        const u8 status = read_track(track, &bad);
        if (bad) {
            say("Track ");
            say_number(t);
            say(": sectors that cannot be read are sent as zeros.\n");
        }
        const u8 head[4] = {track, status, (u8)(bad >> 8), (u8)bad};
        int answer = 0;
        for (int tries = 0; answer == 0 && tries < TRIES_PER_FRAME; ++tries) {
            if (ctrl_c()) {
                answer = -1;
                break;
            }
            /* From the frame's first byte to the answer nothing else runs: the answer
             * follows the frame at once and must not find the processor busy. */
            Disable();
            frame_send(TRACK_DATA, head, 4, trackBuffer, TRACK_BYTES);
            answer = answer_for(track);
            Enable();
        }
        if (answer <= 0) {
            send_byte_frame(DONE, answer < 0 ? RESULT_ABORTED : RESULT_LINE, track);
            say(answer < 0 ? "Stopped.\n" : "The PC does not answer. Stopped.\n");
            return;
        }
    }
    send_byte_frame(DONE, RESULT_OK, last);
    say("Done.\n");
}

static void write_disk(int unit, u8 first, u8 last) {
    u8 isProtected = 0;
    u8 state = disk_state(unit, &isProtected);
    if (state == RESULT_OK && isProtected)
        state = RESULT_PROTECTED;
    if (state != RESULT_OK) {
        send_byte_frame(DONE, state, 0);
        return;
    }
    say("Writing DF");
    say_number((u32)unit);
    say(": from the PC...\n");
    for (u32 t = first; t <= last; ++t) {
        const u8 track = (u8)t;
        int got = 0;
        for (int tries = 0; !got && tries < TRIES_PER_FRAME; ++tries) {
            if (ctrl_c())
                break;
            u8 type = 0;
            u16 length = 0;
            Disable();
            send_byte_frame(GIVE, track, 0);
            const int got_frame =
                frame_receive(frame, BUFFER_BYTES, 3 * LINES_PER_SECOND, &type, &length);
            Enable();
            if (got_frame != FRAME_OK)
                continue;
            if (type == ABORT)
                break;
            got = type == PUT_TRACK && length == TRACK_BYTES + 1 && frame[0] == track;
        }
        if (!got) {
            send_byte_frame(DONE, ctrl_c() ? RESULT_ABORTED : RESULT_LINE, track);
            say("Stopped.\n");
            return;
        }
        u8 error = 0;
        const u8 result = write_track(track, frame + 1, &error);
        if (result != RESULT_OK) {
            say("Track ");
            say_number(t);
            say(": could not be written.\n");
        }
        const u8 written[3] = {track, result, error};
        frame_send(WRITTEN, written, 3, 0, 0);
    }
    drive_do(CMD_UPDATE, 0, 0, 0);
    send_byte_frame(DONE, RESULT_OK, last);
    say("Done.\n");
}

static void query(int unit) {
    u8 isProtected = 0;
    const u8 state = disk_state(unit, &isProtected);
    u8 head[3 + 32] = {(u8)unit, state, isProtected};
    u16 nameLength = 0;
    /* The volume name, when the root block (track 80, sector 0 of block 880) reads. */
    if (state == RESULT_OK &&
        drive_do(CMD_READ, trackBuffer, 880UL * SECTOR_BYTES, SECTOR_BYTES) == 0) {
        const u8* root = trackBuffer;
        if (root[3] == 2 && root[SECTOR_BYTES - 1] == 1) {
            nameLength = root[SECTOR_BYTES - 80];
            if (nameLength > 30)
                nameLength = 30;
            copy_bytes(head + 3, root + SECTOR_BYTES - 79, nameLength);
        }
    }
    frame_send(INFO, head, (u16)(3 + nameLength), 0, 0);
}

int main(void) {
    dos = OpenLibrary("dos.library", 0);
    if (!dos)
        return 20;
    trackBuffer = AllocMem(BUFFER_BYTES, MEMF_CHIP);
    checkBuffer = AllocMem(BUFFER_BYTES, MEMF_CHIP);
    frame = AllocMem(BUFFER_BYTES, MEMF_PUBLIC);
    const i32 signal = AllocSignal(-1);
    if (!trackBuffer || !checkBuffer || !frame || signal < 0) {
        say("Trackferry companion: not enough memory.\n");
        if (trackBuffer)
            FreeMem(trackBuffer, BUFFER_BYTES);
        if (checkBuffer)
            FreeMem(checkBuffer, BUFFER_BYTES);
        if (frame)
            FreeMem(frame, BUFFER_BYTES);
        if (signal >= 0)
            FreeSignal(signal);
        CloseLibrary(dos);
        return 20;
    }
    port.node.type = NT_MSGPORT;
    port.flags = 0; /* PA_SIGNAL */
    port.sigbit = (u8)signal;
    port.sigtask = FindTask(0);
    port.msglist.head = (struct Node*)&port.msglist.tail;
    port.msglist.tail = 0;
    port.msglist.tailpred = (struct Node*)&port.msglist.head;

    say("Trackferry companion ");
    say_number(VERSION);
    say(" is running. Use Read Disk or Write Disk on the PC. Ctrl-C ends it.\n");
    /* The line is polled: below every other task, the system still runs meanwhile. */
    SetTaskPri(FindTask(0), -1);
    line_claim();
    int running = 1;
    while (running) {
        if (ctrl_c())
            break;
        send_byte_frame(HELLO, VERSION, 0);
        u8 type = 0;
        u16 length = 0;
        if (frame_receive(frame, BUFFER_BYTES, 3 * LINES_PER_SECOND, &type, &length) != FRAME_OK)
            continue;
        const int unit = length >= 1 && frame[0] < 4 ? frame[0] : -1;
        const u8 first = length >= 3 ? frame[1] : 0;
        const u8 last = length >= 3 && frame[2] < TRACKS ? frame[2] : TRACKS - 1;
        switch (type) {
        case CMD_QUERY:
            if (unit >= 0)
                query(unit);
            break;
        case CMD_READDISK:
            if (unit >= 0 && first <= last)
                read_disk(unit, first, last);
            break;
        case CMD_WRITEDISK:
            if (unit >= 0 && first <= last)
                write_disk(unit, first, last);
            break;
        case QUIT:
            running = 0;
            break;
        default:
            break;
        }
        close_drive();
    }
    say("Trackferry companion ended.\n");
    close_drive();
    FreeMem(trackBuffer, BUFFER_BYTES);
    FreeMem(checkBuffer, BUFFER_BYTES);
    FreeMem(frame, BUFFER_BYTES);
    FreeSignal(signal);
    CloseLibrary(dos);
    return 0;
}
