// Files, other programs, and the assembler.
#pragma once

#include <string>

#include "support/byte_order.h"
#include "support/file.h"

namespace mirvo {

void write_file(const Path& path, ByteView contents);
void write_text(const Path& path, std::string_view contents);
Bytes contents_of(const Path& path);
std::string text_in(const Path& path);

/// Runs a shell command and returns what it prints. Throws if it fails.
std::string run_command(const std::string& command);

/// GNU assembler source, in which ';' also ends a statement and the names of hardware.inc are known.
Bytes assemble(const std::string& source, u32 address);

constexpr u32 test_rom_base = 0xFC0000;

/// A TOS that runs `source` in supervisor mode with interrupts masked and a stack, and then idles.
Bytes assemble_rom(const std::string& source);

Bytes check_rom();

/// A folder of test data that the project does not hold: the one that `variable` names, or else the one
/// at `fallback` beside the project. It may be missing.
Path test_data(const char* variable, const char* fallback);

/// The real TOS images to run.
inline Path tos_images() { return test_data("MIRVO_TOS_IMAGES", "../shared/tos"); }

}  // namespace mirvo
