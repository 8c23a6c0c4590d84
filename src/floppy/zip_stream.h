// A plain file, or one member of a ZIP archive after another.
//
// An archive is walked by its members' local headers; the central directory is not used. Whatever cannot
// be read throws a Failure.
#pragma once

#include <string>

#include "support/file.h"

namespace mirvo {

class ZipStream {
public:
    /// Shows the archive's first member or, if the file is no archive, the file itself.
    explicit ZipStream(const Path& path);

    bool is_zip_entry() const { return entry_.in_archive; }
    /// Empty for a plain file.
    const std::string& entry_name() const { return entry_.name; }
    u64 size() const { return entry_.size; }

    /// Moves to the next member. False if there is none, or it has no name.
    bool next_entry();

    /// The first `count` bytes, unpacking no more than it takes.
    Bytes read_start(std::size_t count) const;

    /// Everything, checked against a member's CRC. The caller must have looked at size() first.
    Bytes read_all() const;

private:
    struct Entry {
        bool in_archive = false;
        std::string name;
        u16 flags = 0;
        u16 method = 0;
        u32 crc = 0;
        u64 data_offset = 0;
        u64 compressed_size = 0;
        u64 size = 0;
    };

    bool open_entry(u64 offset);
    Bytes read(std::size_t count, bool to_the_end) const;

    File file_;
    Entry entry_;
};

}  // namespace mirvo
