| The entry of both Amiga programs: AmigaDOS (or the loader) calls the first byte of
| the code; the registers the system expects kept are kept, main's result is returned.
    .text
    .globl _start
_start:
    movem.l %d2-%d7/%a2-%a6,-(%sp)
    bsr.w main
    movem.l (%sp)+,%d2-%d7/%a2-%a6
    rts

    .section .note.GNU-stack,"",@progbits
