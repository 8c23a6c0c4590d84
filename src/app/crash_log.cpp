/*
 * Writes the processor's registers, the odometer and the long word at ST address $466 to a text
 * file, replacing whatever the file held from an earlier crash.
 */
#include "app/crash_log.h"

#include <fstream>

#include "board/memory_block.h"
#include "support/text.h"

namespace mirvo {

void write_crash_log(const Path& path) {
    constexpr u32 tos_frame_counter = 0x466;
    std::ofstream log(path);
    log << text("PC: $%08x  SR: $%04x\n", cpu.pc, cpu.sr);
    for (unsigned n = 0; n < 8; ++n) log << text("D%u: $%08x  A%u: $%08x\n", n, cpu.d(n), n, cpu.a(n));
    log << text("ASP: $%08x\n", cpu.asp);
    log << text("Odometer: $%08x\n", cpu.odometer);
    log << text("$466 = $%08x\n", load_st_long(host_ram() + tos_frame_counter));
}

}  // namespace mirvo
