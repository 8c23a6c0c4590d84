/*
 * Sets up and resets the memory map, processor and chips, and runs a frame by alternating between
 * the scheduler, which gives a slice length, and the processor, which runs it.
 */
#include "machine/machine.h"

#include <algorithm>

#include "board/memory_block.h"
#include "board/mfp.h"
#include "input/ikbd.h"
#include "machine/frame_runner.h"
#include "machine/memory_map.h"
#include "machine/scheduler.h"
#include "sound/dma_sound.h"
#include "sound/ym_registers.h"
#include "sound/ym_synth.h"
#include "video/renderer.h"
#include "video/shifter.h"

namespace mirvo {

void machine_init() {
    memory_map_init();
    cpu.odometer = 0;
    cpu.reset_hook = io_reset;
    cpu_init();
    begin_frame();
}

void machine_reset(Reset kind) {
    // The fill starts past the reset vectors, so the ROM's copy of them in low RAM survives.
    if (kind == Reset::cold) std::fill(host_ram() + reset_vectors_size, host_ram() + ram_area_size, 0);
    cpu_reset();
    io_reset(cpu.odometer);
    ym_request_reset();
    dma_sound_reset();
    shifter_reset_line_offset();
}

void io_reset(i32 stamp) {
    mfp_reset();
    shifter_reset(stamp);
    ikbd_io_reset();
    ym_io_reset();
}

bool machine_run_frame() {
    for (i32 cycles = 0; (cycles = run_next_event()) != frame_complete;) {
        // After a latched interrupt the processor gets no slice; the scheduler is asked again
        // first.
        if (cycles != interrupt_latched && cpu_exec(cycles) != exec_normal) return false;
    }
    return true;
}

}  // namespace mirvo
