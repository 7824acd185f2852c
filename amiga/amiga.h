/* The few AmigaOS and hardware facts the Amiga programs use, for a freestanding 68000
 * build: library calls by hand (the base in a6, arguments in the registers the
 * library names), the structures they touch, and Paula's registers. */
#ifndef TRACKFERRY_AMIGA_H
#define TRACKFERRY_AMIGA_H

typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned long u32;
typedef long i32;

/* exec.library's base is read from absolute address 4, where AmigaOS keeps it; every exec macro
   below passes it as the call's base. */
#define SYSBASE (*(void**)4)

/* exec.library: the calls take their arguments in registers and return in d0. The
 * library's base goes into a6 for the call only: gcc may use a6 as its frame pointer. */
#define LIBCALL_CLOBBERS "d1", "a0", "a1", "cc", "memory"
/* Saves a6 on the stack, loads the base into it, jumps to the negative offset `lvo` from that base
   and restores a6, so the compiler's frame pointer survives the call. */
#define CALL_LVO(base, lvo)                                                                        \
    "move.l %%a6,-(%%sp)\n\tmove.l " base ",%%a6\n\tjsr " lvo "(%%a6)\n\tmove.l (%%sp)+,%%a6"

/* The "%c" modifier prints the constant offset bare, without the '#' an immediate would get, so it
   forms the jsr's displacement; d0 is output only, because this call takes no argument. */
static inline __attribute__((always_inline)) u32 lib0(void* base, int lvo) {
    register u32 d0 __asm("d0");
    __asm volatile(CALL_LVO("%1", "%c2") : "=r"(d0) : "r"(base), "i"(lvo) : LIBCALL_CLOBBERS);
    return d0;
}
static inline __attribute__((always_inline)) u32 lib_d0(void* base, int lvo, u32 x0) {
    register u32 d0 __asm("d0") = x0;
    __asm volatile(CALL_LVO("%1", "%c2") : "+r"(d0) : "r"(base), "i"(lvo) : LIBCALL_CLOBBERS);
    return d0;
}
/* a1 is an in-out operand here rather than a clobber, since gcc refuses a register that is both an
   operand and clobbered; that is why this helper lists its own clobbers instead of
   LIBCALL_CLOBBERS. */
static inline __attribute__((always_inline)) u32 lib_a1d0(void* base, int lvo, void* x1, u32 x0) {
    register u32 d0 __asm("d0") = x0;
    register void* a1 __asm("a1") = x1;
    __asm volatile(CALL_LVO("%2", "%c3")
                   : "+r"(d0), "+r"(a1)
                   : "r"(base), "i"(lvo)
                   : "d1", "a0", "cc", "memory");
    return d0;
}
static inline __attribute__((always_inline)) u32 lib_a1(void* base, int lvo, void* x1) {
    return lib_a1d0(base, lvo, x1, 0);
}
/* d1 carries the second argument, so it moves from the clobber list to the operands, as a1 does
   above. */
static inline __attribute__((always_inline)) u32 lib_d0d1(void* base, int lvo, u32 x0, u32 x1) {
    register u32 d0 __asm("d0") = x0;
    register u32 d1 __asm("d1") = x1;
    __asm volatile(CALL_LVO("%2", "%c3")
                   : "+r"(d0), "+r"(d1)
                   : "r"(base), "i"(lvo)
                   : "a0", "a1", "cc", "memory");
    return d0;
}
/* All four scratch registers carry arguments, so only the condition codes and memory remain
   clobbered. */
static inline __attribute__((always_inline)) u32 lib_a0d0a1d1(void* base, int lvo, const void* x0a,
                                                              u32 x0, void* x1a, u32 x1) {
    register const void* a0 __asm("a0") = x0a;
    register u32 d0 __asm("d0") = x0;
    register void* a1 __asm("a1") = x1a;
    register u32 d1 __asm("d1") = x1;
    __asm volatile(CALL_LVO("%4", "%c5")
                   : "+r"(d0), "+r"(d1), "+r"(a0), "+r"(a1)
                   : "r"(base), "i"(lvo)
                   : "cc", "memory");
    return d0;
}
/* dos.library takes d1, d2, d3. */
static inline __attribute__((always_inline)) u32 lib_d1d2d3(void* base, int lvo, u32 x1, u32 x2,
                                                            u32 x3) {
    /* d2 and d3 are marked as changed through their "+r" operands, so the compiler does not rely
       on their values after the call. */
    register u32 d0 __asm("d0");
    register u32 d1 __asm("d1") = x1;
    register u32 d2 __asm("d2") = x2;
    register u32 d3 __asm("d3") = x3;
    __asm volatile(CALL_LVO("%4", "%c5")
                   : "=r"(d0), "+r"(d1), "+r"(d2), "+r"(d3)
                   : "r"(base), "i"(lvo)
                   : "a0", "a1", "cc", "memory");
    return d0;
}

/* MEMF_CHIP asks for memory the custom chips' DMA can reach, and MEMF_CLEAR has it zeroed; the
   flags are ORed into AllocMem's second argument, as the loader does. */
#define MEMF_PUBLIC 1UL
#define MEMF_CHIP 2UL
#define MEMF_CLEAR 0x10000UL

/* Disable and Enable nest in exec, so each Disable must be matched by one Enable before interrupts
   run again; frame_receive's own pair inside the companion's pair stays balanced. */
#define Disable() ((void)lib0(SYSBASE, -120))
#define Enable() ((void)lib0(SYSBASE, -126))
#define AllocMem(size, req) ((void*)lib_d0d1(SYSBASE, -198, (size), (req)))
#define FreeMem(p, size) ((void)lib_a1d0(SYSBASE, -210, (p), (size)))
#define FindTask(name) ((void*)lib_a1(SYSBASE, -294, (name)))
#define SetTaskPri(task, pri) ((void)lib_a1d0(SYSBASE, -300, (task), (u32)(pri)))
/* SetSignal(0, mask) clears the masked signals and returns the signals set before, which is how
   the programs read and consume a pending Ctrl-C. */
#define SetSignal(n, m) (lib_d0d1(SYSBASE, -306, (n), (m)))
/* With -1 exec picks any free signal bit; a negative result means none was free. */
#define AllocSignal(n) ((i32)lib_d0(SYSBASE, -330, (u32)(n)))
#define FreeSignal(n) ((void)lib_d0(SYSBASE, -336, (u32)(n)))
#define CloseLibrary(lib) ((void)lib_a1(SYSBASE, -414, (lib)))
#define OpenDevice(name, unit, io, flags)                                                          \
    ((i32)lib_a0d0a1d1(SYSBASE, -444, (name), (unit), (io), (flags)))
#define CloseDevice(io) ((void)lib_a1(SYSBASE, -450, (io)))
/* Only d0's low byte is kept and read as signed, so success comes back as 0 and a request error as
   a small signed number. */
#define DoIO(io) ((i32)(signed char)lib_a1(SYSBASE, -456, (io)))
#define SendIO(io) ((void)lib_a1(SYSBASE, -462, (io)))
/* Nonzero once the request has finished; it does not wait. */
#define CheckIO(io) (lib_a1(SYSBASE, -468, (io)))
#define WaitIO(io) ((i32)(signed char)lib_a1(SYSBASE, -474, (io)))
#define OpenLibrary(name, version) ((void*)lib_a1d0(SYSBASE, -552, (void*)(name), (version)))

#define Output(dos) (lib0((dos), -60))
#define Write(dos, fh, buf, len) ((i32)lib_d1d2d3((dos), -48, (fh), (u32)(buf), (len)))

#define SIGBREAKF_CTRL_C (1UL << 12)

/* A private reply port and a trackdisk request, laid out as exec has them (the 68000
 * aligns longs on two bytes, as these structures do). */
struct Node {
    struct Node* succ;
    struct Node* pred;
    u8 type;
    signed char pri;
    char* name;
};
struct List {
    /* An exec list's head and tail nodes overlap: tail is always 0, and when the list is empty
       head points at &tail and tailpred at &head, as the companion sets up its port. */
    struct Node* head;
    struct Node* tail;
    struct Node* tailpred;
    u8 type;
    u8 pad;
};
struct MsgPort {
    struct Node node;
    u8 flags;
    u8 sigbit;
    void* sigtask;
    struct List msglist;
};
struct Message {
    struct Node node;
    struct MsgPort* replyport;
    u16 length;
};
struct IOStdReq {
    struct Message msg;
    void* device;
    void* unit;
    u16 command;
    u8 flags;
    signed char error;
    u32 actual;
    u32 length;
    void* data;
    u32 offset;
    u32 count; /* IOExtTD */
    u32 seclabel;
};
/* Worked sizes: a Node is 4+4+1+1+4 = 14 bytes, a MsgPort 14+2+4+14 = 34, and the request 20 bytes
   of Message plus 36 more = 56; a compiler aligning longs on four bytes would pad them and fail
   here. */
_Static_assert(sizeof(struct MsgPort) == 34, "MsgPort");
_Static_assert(sizeof(struct IOStdReq) == 56, "IOExtTD");

#define NT_MSGPORT 4
#define NT_MESSAGE 5

#define CMD_READ 2
#define CMD_WRITE 3
#define CMD_UPDATE 4
#define CMD_CLEAR 5
#define TD_MOTOR 9
#define TD_FORMAT 10
#define TD_CHANGESTATE 14
#define TD_PROTSTATUS 15

/* Paula's serial port and the beam counter. */
#define CUSTOM_W(off) (*(volatile u16*)(0xDFF000 + (off)))
/* Registers at offsets from the custom chip base 0xDFF000; VHPOSR's high byte is the beam's
   vertical position, whose changes the line code counts as time. */
#define SERDATR CUSTOM_W(0x018)
#define SERDAT CUSTOM_W(0x030)
#define VHPOSR CUSTOM_W(0x006)
#define INTENA CUSTOM_W(0x09A)
#define INTREQ CUSTOM_W(0x09C)
/* Status bits in SERDATR: a received byte is waiting, there is room for the next byte to send, and
   the shift register is empty once the last byte has left. */
#define SERDATR_RBF 0x4000
#define SERDATR_TBE 0x2000
#define SERDATR_TSRE 0x1000
/* Interrupt bits for INTENA and INTREQ, where bit 15 of the written word chooses between set and
   clear. */
#define INTF_RBF 0x0800
#define INTF_TBE 0x0001

#endif
