/*
 * Builds the opcode table: the illegal-instruction handler goes into every entry first, and each
 * family then overwrites the entries of its own opcodes.
 */
#include "cpu/ops/families.h"

#include "cpu/core/cpu.h"

namespace mirvo {

void cpu_init() {
    using namespace ops;
    // Has to come before the families, because a later fill would wipe out the handlers they
    // entered.
    opcode_table.fill(op_illegal);
    define_address_instructions();
    define_arithmetic();
    define_bit_operations();
    define_branches();
    define_extended_arithmetic();
    define_immediates();
    define_moves();
    define_multiple_moves();
    define_multiply_divide();
    define_shifts();
    define_single_operand();
    define_subroutines();
    define_system_control();
    define_traps();
}

}  // namespace mirvo
