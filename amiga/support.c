/* What gcc may call for arithmetic the 68000 has no instruction for. Debian's libgcc
 * for m68k is built for the 68020, so the program brings its own. */
#include "amiga.h"

u32 __mulsi3(u32 a, u32 b) {
    u32 low = 0, cross = 0;
    /* a*b mod 2^32 = al*bl + ((ah*bl + al*bh) << 16), each product a mulu.w */
    u32 al = a & 0xFFFF, ah = a >> 16, bl = b & 0xFFFF, bh = b >> 16;
    __asm("mulu.w %1,%0" : "=d"(low) : "d"(bl), "0"(al));
    u32 t1 = ah, t2 = al;
    __asm("mulu.w %1,%0" : "+d"(t1) : "d"(bl));
    __asm("mulu.w %1,%0" : "+d"(t2) : "d"(bh));
    cross = t1 + t2;
    return low + (cross << 16);
}

/* Shift and subtract: slow, and used only where no shift does. */
u32 __udivsi3(u32 n, u32 d) {
    u32 q = 0, r = 0;
    for (int i = 31; i >= 0; --i) {
        r = (r << 1) | ((n >> i) & 1);
        if (r >= d) {
            r -= d;
            q |= 1UL << i;
        }
    }
    return q;
}

u32 __umodsi3(u32 n, u32 d) {
    return n - __mulsi3(__udivsi3(n, d), d);
}

void* memcpy(void* to, const void* from, unsigned long n) {
    u8* t = to;
    const u8* f = from;
    while (n--)
        *t++ = *f++;
    return to;
}

void* memset(void* to, int value, unsigned long n) {
    u8* t = to;
    while (n--)
        *t++ = (u8)value;
    return to;
}
