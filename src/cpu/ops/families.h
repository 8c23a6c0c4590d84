// The instruction families. Each has a file of its own that enters its opcodes into the table.
#pragma once

#include "cpu/core/opcode_table.h"

namespace mirvo::ops {

void define_address_instructions();
void define_arithmetic();
void define_bit_operations();
void define_branches();
void define_extended_arithmetic();
void define_immediates();
void define_moves();
void define_multiple_moves();
void define_multiply_divide();
void define_shifts();
void define_single_operand();
void define_subroutines();
void define_system_control();
void define_traps();

/// Serves every opcode that no family claims. ILLEGAL and 0x4AFB beside it have handlers of their own that
/// do the same.
Next op_illegal(u16 opcode);
Next op_illegal_4afb(u16 opcode);
Next op_illegal_4afc(u16 opcode);

/// How a privileged instruction ends in user mode, before it has read or changed anything.
Next cpu_privilege_violation();

}  // namespace mirvo::ops
