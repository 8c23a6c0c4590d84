| For the processor alone.
        .include "bench/common.inc"
        load_and_run

program:
        mixed_work
        bra     program
program_end:
