// The ST as a whole.
#pragma once

#include "support/types.h"

namespace mirvo {

/// Builds the memory map and prepares the processor. The machine then needs a ROM and a reset.
void machine_init();

enum class Reset { warm, cold };

/// Resets the processor and the chips; a cold reset clears RAM first. The running frame goes on.
void machine_reset(Reset kind);

/// What the RESET instruction does at cycle `stamp` of the frame: the chips' registers only.
void io_reset(i32 stamp);

/// Runs to the end of the current frame. False if the processor has crashed instead.
bool machine_run_frame();

}  // namespace mirvo
