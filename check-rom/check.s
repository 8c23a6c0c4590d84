| The check ROM. It stands in until the user adds a TOS, and shows that picture, interrupts, keyboard,
| mouse, sound and drive A work. It is not an operating system.
|
| The screen is in low resolution. Text is drawn in plane 0 and the pointer in plane 1, so neither has to
| restore the other.

        .include "check-rom/hardware.inc"

        .equ    SCREEN,         0x70000
        .equ    STACK,          0x8000
        .equ    SECTOR_BUFFER,  0x2000
        .equ    LINE_BYTES,     160
        .equ    BAR_LINES,      4
        .equ    BACKGROUND,     0x002

        .equ    FRAME_COUNT,    0x466   | long, where TOS has it
        .equ    LAST_KEY,       0x500   | byte
        .equ    PACKET_LEFT,    0x501   | byte: bytes still to come of a keyboard packet
        .equ    PACKET_HEADER,  0x502   | byte
        .equ    BUTTONS,        0x503   | byte
        .equ    MOUSE_X,        0x504   | word
        .equ    MOUSE_Y,        0x506   | word
        .equ    DRAWN_AT,       0x508   | two words: where the pointer is on the screen
        .equ    NEXT_COLOUR,    0x50c   | long
        .equ    DISK_STATUS,    0x510   | word: the controller's, once the read is over

        .text
        tos_header start

start:  move.w  #0x2700,sr
        lea     STACK,sp
        reset

        lea     0x400,a0                | a warm reset leaves the variables and the screen as they were
        move.w  #(SCREEN + 32000 - 0x400) / 16 - 1,d0
        moveq   #0,d1
1:      .rept   4
        move.l  d1,(a0)+
        .endr
        dbra    d0,1b

        set_video_base SCREEN
        move.b  #2,SYNC
        move.l  #(BACKGROUND << 16) + 0xfff,PALETTE
        move.l  #0x7600760,PALETTE + 4

        lea     page(pc),a0
2:      bsr     print
        tst.b   (a0)
        bpl.s   2b
        move.l  #(280 << 16) + 150,MOUSE_X
        move.l  MOUSE_X,DRAWN_AT
        bsr     flip_pointer

        move.l  #on_vbl,VBL_VECTOR
        move.l  #on_bar,TIMER_B_VECTOR
        move.l  #on_keyboard,ACIA_VECTOR
        move.b  #0x40,VR
        move.b  #0x01,IERA
        move.b  #0x01,IMRA
        move.b  #0x40,IERB
        move.b  #0x40,IMRB
        bsr     start_disk_read

main:   move.l  FRAME_COUNT,d0
1:      stop    #0x2300
        cmp.l   FRAME_COUNT,d0
        beq.s   1b
        bsr     show_pointer
        bsr     show_key
        bsr     show_disk
        bra.s   main

| ---------------------------------------------------------------- colour bars

on_vbl: addq.l  #1,FRAME_COUNT
        move.l  #bars,NEXT_COLOUR
        clr.b   TBCR
        move.b  #BAR_LINES,TBDR
        move.b  #8,TBCR                 | count display lines
        rte

on_bar: move.l  a0,-(sp)
        move.l  NEXT_COLOUR,a0
        move.w  (a0)+,PALETTE
        move.l  a0,NEXT_COLOUR
        move.l  (sp)+,a0
        rte

| ---------------------------------------------------------------- keyboard and mouse

on_keyboard:
        movem.l d0-d1/a0,-(sp)
        move.b  ACIA_DATA,d0
        tst.b   PACKET_LEFT
        bne.s   packet_byte
        cmp.b   #0xf8,d0
        bcs.s   key
        move.b  d0,PACKET_HEADER
        move.b  #1,PACKET_LEFT          | a joystick's state
        cmp.b   #0xfc,d0
        bcc.s   done
        move.b  #2,PACKET_LEFT          | the mouse's motion
        and.b   #3,d0
        move.b  d0,BUTTONS
        bra.s   done

key:    move.b  d0,LAST_KEY
        bmi.s   done
        bsr     play_note
        bra.s   done

packet_byte:
        subq.b  #1,PACKET_LEFT
        cmp.b   #0xfc,PACKET_HEADER
        bcc.s   done
        lea     MOUSE_X,a0
        move.w  #320 - 8,d1
        tst.b   PACKET_LEFT
        bne.s   1f
        lea     MOUSE_Y,a0
        move.w  #200 - 8,d1
1:      ext.w   d0
        add.w   (a0),d0
        bpl.s   2f
        moveq   #0,d0
2:      cmp.w   d1,d0
        ble.s   3f
        move.w  d1,d0
3:      move.w  d0,(a0)
done:   movem.l (sp)+,d0-d1/a0
        rte

| Plays a fading note for the scancode in d0.
play_note:
        and.w   #7,d0
        lea     scale(pc),a0
        set_ym  0,"(a0,d0.w)"
        set_ym  1,#0
        set_ym  7,#0xfe                 | only tone A
        set_ym  8,#16                   | whose volume follows the envelope
        set_ym  11,#0
        set_ym  12,#12
        set_ym  13,#0
        rts

show_key:
        move.b  LAST_KEY,d3
        moveq   #13,d0
        moveq   #18,d1
        bsr.s   print_digit
        bsr.s   print_digit
        move.b  BUTTONS,d3
        lsl.b   #4,d3
        moveq   #13,d0
        moveq   #20,d1
        | falls through

| Prints the high digit of d3 as print_character does, and moves the next digit up.
print_digit:
        rol.b   #4,d3
        moveq   #15,d2
        and.b   d3,d2
        lea     digits(pc),a1
        move.b  (a1,d2.w),d2
        bra     print_character

show_pointer:
        move.l  MOUSE_X,d5
        cmp.l   DRAWN_AT,d5
        beq.s   1f
        bsr.s   flip_pointer
        move.l  d5,DRAWN_AT
        bsr.s   flip_pointer
1:      rts

| Draws the pointer at DRAWN_AT, or takes it away again.
flip_pointer:
        movem.w DRAWN_AT,d0-d1
        mulu    #LINE_BYTES,d1
        moveq   #15,d2
        and.w   d0,d2
        sub.w   d2,d0
        lsr.w   #1,d0
        add.w   d0,d1
        lea     SCREEN + 2,a1
        add.l   d1,a1
        lea     arrow(pc),a0
        moveq   #7,d0
1:      moveq   #0,d1
        move.b  (a0)+,d1
        ror.l   #8,d1
        lsr.l   d2,d1
        eor.w   d1,8(a1)
        swap    d1
        eor.w   d1,(a1)
        lea     LINE_BYTES(a1),a1
        dbra    d0,1b
        rts

| ---------------------------------------------------------------- drive A

start_disk_read:
        set_ym  14,#5                   | drive A, side 0
        move.w  #0x80,DMA_MODE
        move.w  #0xd0,FDC               | a reset does not end the controller's command
        move.w  #0x82,DMA_MODE
        move.w  #0,FDC                  | track
        move.w  #0x84,DMA_MODE
        move.w  #1,FDC                  | sector
        set_dma_address SECTOR_BUFFER
        move.w  #0x90,DMA_MODE
        move.w  #1,FDC                  | sector count
        move.w  #0x80,DMA_MODE
        move.w  #0x80,FDC               | read sector
        rts

show_disk:
        tst.w   DISK_STATUS
        bne.s   1f
        btst    #5,GPIP
        beq.s   2f
1:      rts
2:      move.w  FDC,d0
        move.w  d0,DISK_STATUS
        lea     disk_good(pc),a0
        btst    #4,d0
        beq.s   print
        lea     disk_bad(pc),a0
        | falls through

| ---------------------------------------------------------------- text

| Prints the text at a0 (column, row, characters, 0) and leaves a0 after it.
print:  moveq   #0,d0
        moveq   #0,d1
        move.b  (a0)+,d0
        move.b  (a0)+,d1
1:      moveq   #0,d2
        move.b  (a0)+,d2
        beq.s   2f
        bsr.s   print_character
        bra.s   1b
2:      rts

| Prints character d2 in column d0 of row d1, and moves d0 on.
print_character:
        lea     font - 32 * 8(pc),a1
        lsl.w   #3,d2
        add.w   d2,a1
        move.w  d1,d2
        mulu    #8 * LINE_BYTES,d2
        lea     SCREEN,a2
        add.l   d2,a2
        move.w  d0,d2
        lsr.w   #1,d2                   | two columns share a plane's word
        bcc.s   1f
        addq.l  #1,a2
1:      lsl.w   #3,d2
        add.w   d2,a2
        moveq   #7,d2
2:      move.b  (a1)+,(a2)
        lea     LINE_BYTES(a2),a2
        dbra    d2,2b
        addq.w  #1,d0
        rts

| ---------------------------------------------------------------- data

        .macro  text column, row, characters
        .byte   \column, \row
        .asciz  "\characters"
        .endm

        .macro  GLYPH rows
        .quad   \rows
        .endm

| One colour for every four display lines but the first.
bars:   .word   0x720, 0x750, 0x770, 0x460
        .fill   4, 2, BACKGROUND + 2
        .word   0x055, 0x037, 0x225
        .fill   22, 2, BACKGROUND
        .fill   15, 2, BACKGROUND + 0x011
        .fill   2, 2, BACKGROUND

font:   .include "src/video/font.inc"

arrow:  .byte   0x80, 0xc0, 0xe0, 0xf0, 0xf8, 0xfc, 0xb0, 0x18
scale:  .byte   239, 213, 190, 179, 160, 142, 127, 120
digits: .ascii  "0123456789ABCDEF"

disk_good:
        text    13, 22, "first sector read"
disk_bad:
        text    13, 22, "no readable disk "

page:   text    12, 3, "Mirvo check ROM"
        text    2, 7, "Your ST works, but it has no TOS."
        text    2, 9, "To run programs, add a TOS image:"
        text    2, 11, "1. Press F12 and choose Options."
        text    2, 13, "2. Press Add and pick the image."
        text    2, 15, "3. Select it and press Set Active."
        text    2, 18, "Last key: $"
        text    2, 20, "Buttons:"
        text    2, 22, "Drive A:   reading..."
        .byte   0xff
        .even
