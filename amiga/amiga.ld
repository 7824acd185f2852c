/* One code hunk: code, constants, data and zeroed storage in one section from 0, so
   the program's bytes are the section and every absolute address a relocation. */
ENTRY(_start)
SECTIONS {
    . = 0;
    .text : {
        KEEP(*start.o(.text))
        *(.text .text.*)
        _code_end = .;
        *(.rodata .rodata.*)
        *(.data .data.*)
        *(.bss .bss.* COMMON)
        . = ALIGN(4);
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu.*) }
}
