| Like a game: the processor never idles, the visible screen is redrawn every frame, music plays from
| Timer C, and Timer B splits the palette.
        .include "bench/common.inc"
        load_and_run

program:
        set_video_base SCREEN
        move.b  #2,SYNC
        movem.l TABLE,d0-d7
        movem.l d0-d7,PALETTE
        set_vector VBL_VECTOR, on_vbl
        set_vector TIMER_B_VECTOR, on_split
        set_vector TIMER_C_VECTOR, on_tick
        move.b  #0x40,VR
        move.b  #0x01,IMRA
        move.b  #0x20,IMRB
        move.b  #25,TBDR
        move.b  #8,TBCR
        move.b  #192,TCDR
        move.b  #0x50,TCDCR
        set_ym  7,#0xf0
        set_ym  8,#15
        set_ym  9,#16
        set_ym  12,#4
        set_ym  13,#10
        move.w  #0x2300,sr

frame:  move.w  0x466,d0
        move.w  d0,0x500
        and.w   #0xff,d0
        lsl.w   #3,d0
        lea     TABLE,a0
        add.w   d0,a0
        lea     SCREEN,a1
        move.w  #32000 / 160 - 1,d7
1:      .rept   4
        movem.l (a0)+,d0-d6/a2-a4
        movem.l d0-d6/a2-a4,(a1)
        lea     40(a1),a1
        .endr
        dbra    d7,1b

logic:  mixed_work
        move.w  0x466,d0
        cmp.w   0x500,d0
        beq     logic
        bra     frame

on_vbl: addq.w  #1,0x466
        rte

on_split:
        addq.w  #1,PALETTE
        rte

on_tick:
        addq.b  #1,0x502
        set_ym  0,0x502
        set_ym  2,0x467
        rte
program_end:
