// TOS and cartridge images.
#pragma once

#include <string>

#include "support/file.h"

namespace mirvo {

constexpr std::size_t rom_header_size = 64;
constexpr std::size_t tos_base_offset = 8;

struct LoadedTos {
    bool loaded = false;  ///< the machine may run
    std::string path;     ///< of the last image that did load
};

inline LoadedTos tos;

/// A TOS image that has been read and checked.
struct TosImage {
    std::string path;
    u32 base = 0;
    Bytes bytes;
};

/// Throws a Failure if the file cannot be mapped where its header says. One that is too long is cut.
TosImage rom_read(const std::string& path);

/// Maps the image. The machine is not reset.
void rom_install(const TosImage& image);

/// Both of the above. After a failure the machine may not run, although the old ROM stays mapped.
bool rom_load(const std::string& path);

/// Mirrors the ROM's stack pointer and reset address at RAM 0-7.
void rom_copy_reset_vectors();

/// Fills the cartridge area; with 0xFF, as an empty port reads, where the file has nothing.
void cartridge_load(const std::string& path);

}  // namespace mirvo
