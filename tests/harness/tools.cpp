/*
 * Writes and reads whole files, runs shell commands, and turns assembler source into raw machine
 * code with an external assembler and linker. Relative names are taken from the working directory,
 * so each call of assemble() overwrites the program files of the one before.
 */
#include "harness/tools.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/text.h"

namespace mirvo {

void write_file(const Path& path, ByteView contents) { write_text(path, text_of(contents)); }

void write_text(const Path& path, std::string_view contents) {
    // The temporary stream closes at the end of this statement, so a command started next finds
    // the whole file.
    std::ofstream(path, std::ios::binary) << contents;
}

Bytes contents_of(const Path& path) { return read_file(path, 64 << 20); }

std::string text_in(const Path& path) { return std::string(text_of(contents_of(path))); }

std::string run_command(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    require(pipe != nullptr, "Cannot start a shell.");
    std::string output;
    std::array<char, 4096> piece{};
    while (const std::size_t count = std::fread(piece.data(), 1, piece.size(), pipe)) {
        output.append(piece.data(), count);
    }
    if (pclose(pipe) != 0) throw Failure(command + " failed: " + output);
    return output;
}

Bytes assemble(const std::string& source, u32 address) {
    write_text("program.s", ".include \"check-rom/hardware.inc\"\n" + source + "\n");
    // The output has no header: its first byte is the one that belongs at `address`.
    run_command(
        text("'%s' -m68000 --register-prefix-optional -I'%s' -o program.o program.s && "
             "'%s' -Ttext=0x%X -e 0x%X --oformat binary -o program.bin program.o",
             M68K_AS, SOURCE_DIR, M68K_LD, address, address));
    return contents_of("program.bin");
}

Bytes assemble_rom(const std::string& source) {
    return assemble("tos_header entry; entry: lea 0x8000,sp\n" + source + "\nidle: bra.s idle",
                    test_rom_base);
}

Bytes check_rom() { return contents_of(BINARY_DIR "/check.rom"); }

Path test_data(const char* variable, const char* fallback) {
    const char* named = std::getenv(variable);
    // An absolute path in the variable replaces SOURCE_DIR; a relative one is taken from there.
    return Path(SOURCE_DIR) / (named ? named : fallback);
}

}  // namespace mirvo
