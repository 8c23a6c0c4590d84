// Programs for a real TOS to run from the AUTO folder of a disk made by mtools.
#pragma once

#include <string>
#include <vector>

#include "support/byte_order.h"
#include "support/file.h"

namespace mirvo {

/// A program file that a TOS loads: `source` is position-independent code, which may call the operating
/// system with `gemdos`, enter supervisor mode with `supervisor` (which keeps the old stack pointer in d6)
/// and end with `quit`. In supervisor mode it tells the test how far it has come with `signal`, a number on
/// the sound chip's port B, the printer port, which nothing else drives.
Bytes tos_program(const std::string& source);

/// What the program has signalled last. A reset leaves it.
u8 program_signal();
void clear_program_signal();

struct DiskFile {
    std::string name;  ///< may begin with folders, which are made
    Bytes contents;

    DiskFile(std::string name_, ByteView contents_)
        : name(std::move(name_)), contents(contents_.begin(), contents_.end()) {}
    DiskFile(std::string name_, std::string_view text) : DiskFile(std::move(name_), bytes_of(text)) {}
};

/// A double-sided 720 KB disk made by mtools. Its serial number tells a TOS that another disk is in.
void make_disk(const Path& image, u32 serial, const std::vector<DiskFile>& files);

/// Lists drive A, signals 1 and waits for a key; then lists drive A again into A:\SEEN.TXT, a name and a
/// line feed for each file, and signals 2.
Bytes listing_program();

}  // namespace mirvo
