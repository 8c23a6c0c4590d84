// Turns an instruction in emulated memory into one line of assembler.
//
// It knows the 68000 and, of its successors, MOVEC, RTD and MOVE from CCR. It does not judge: an invalid
// encoding is printed as the instruction that it resembles. Words are read as the debugger reads them, so
// an address in the I/O space reaches the chips.
#pragma once

#include <string>

#include "support/types.h"

namespace mirvo {

struct DisassembledLine {
    std::string text;
    u32 next_address = 0;
};

DisassembledLine disasm_line_at(u32 address);

}  // namespace mirvo
