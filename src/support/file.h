// Reading and writing files. Whatever goes wrong is thrown as a Failure with the system's reason.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "support/failure.h"
#include "support/types.h"

namespace mirvo {

using Path = std::filesystem::path;

/// An open regular file. Pipes and devices are refused, since reading one could block for ever.
class File {
public:
    static File open(const Path& path);
    /// Makes a new file for writing and reading back; never touches one that exists.
    static File create(const Path& path);

    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    ~File();

    u64 size() const;
    /// At most `count` bytes; fewer where the file ends.
    Bytes read(u64 offset, std::size_t count) const;
    void write(u64 offset, ByteView bytes);
    /// Gives the file the permissions of `original` and, as far as allowed, its owner.
    void inherit_access(const Path& original);
    /// Returns once everything written is on the disk.
    void flush();

private:
    explicit File(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
};

/// The whole file, which must not be larger than `size_limit`.
Bytes read_file(const Path& path, std::size_t size_limit);

/// Whether the file exists and replace_file() is allowed to change it.
bool may_write(const Path& path);

/// Gives a file new contents. Whatever happens meanwhile, the old or the new file is there afterwards,
/// whole. Follows symbolic links, keeps permissions and refuses a read-only file.
void replace_file(const Path& path, ByteView contents);

/// The first of name(0), name(1), ... that nothing is called yet.
std::string first_unused_name(const std::function<std::string(int)>& name);

}  // namespace mirvo
