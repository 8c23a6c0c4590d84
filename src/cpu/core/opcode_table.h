// The table that sends each of the 65,536 opcode words to its handler.
#pragma once

#include <array>

#include "support/types.h"

namespace mirvo {

/// Where the loop goes on after an instruction.
enum class Next {
    dispatch,       ///< with the next instruction, while the budget lasts
    sr_recheck,     ///< SR was written: look at interrupts and trace again first
    out_of_cycles,  ///< with the end-of-budget step
    exit_at_pc,     ///< leave cpu_exec() with this instruction's address
    left_memory,    ///< the PC has run out of the emulated memory; only the loop itself finds this
};

/// Runs one instruction form. The PC is at the word after the opcode.
using OpcodeHandler = Next (*)(u16 opcode);

inline constinit std::array<OpcodeHandler, 0x10000> opcode_table{};

}  // namespace mirvo
