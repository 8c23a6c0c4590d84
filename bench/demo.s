| Like a demo: all four borders are open, and the palette is written all along every line.
        .include "bench/common.inc"
        load_and_run

        .macro  nops count
        .rept   \count
        nop
        .endr
        .endm

| Each of these instructions takes 12 cycles.
        .macro  colours count
        .rept   \count
        move.w  (a0)+,(a3)
        .endr
        .endm

| From line position 0 to the next.
        .macro  open_line
        nop
        move.b  d1,(a1)                 | high resolution at 8
        move.b  d0,(a1)
        colours 30
        nop
        move.b  d0,(a2)                 | 60 Hz at 388
        move.b  d1,(a2)
        colours 8
        nop
        .endm                           | 12 cycles are left for the loop

program:
        set_video_base TABLE
        movem.l TABLE,d0-d7
        movem.l d0-d7,PALETTE
        set_vector VBL_VECTOR, on_vbl
        moveq   #0,d0
        moveq   #2,d1
        lea     RESOLUTION,a1
        lea     SYNC,a2
        lea     PALETTE + 2,a3
        move.b  d1,(a2)
        stop    #0x2300                 | so that the first frame is a whole one

frame:  stop    #0x2300                 | the interrupt comes at cycle 80; it takes 56 and RTE 20
        lea     TABLE,a0
        move.w  #1428,d7
1:      dbra    d7,1b
        nops    14
        move.b  d0,(a2)                 | 60 Hz on line 33 opens the top border
        move.b  d1,(a2)
        move.w  #271,d7
2:      open_line
        dbra    d7,2b                   | line 262's switch also opens the bottom border
        bra     frame

on_vbl: rte
program_end:
