/*
 * Wraps a system file descriptor in an owning class and builds on it the exchange of a file's
 * contents. Failing system calls become exceptions through one small check, save where the failure
 * can be borne. The exchange follows links to the real file, writes and verifies a neighbour under
 * a temporary name, then renames it over the target.
 */
#include "support/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <utility>

#include "support/text.h"

namespace mirvo {
namespace {

namespace fs = std::filesystem;

template <typename Result>
Result checked(Result result) {
    // errno belongs to the failed call only while no other call comes between, so callers pass the
    // system call straight in as the argument.
    if (result < 0) throw Failure(std::strerror(errno));
    return result;
}

struct stat status_of(int descriptor) {
    struct stat status {};
    checked(fstat(descriptor, &status));
    return status;
}

// Unlike fs::canonical this also follows a link whose target does not exist yet.
Path follow_links(Path path) {
    constexpr int max_links = 40;
    std::error_code error;
    for (int links = 0; fs::is_symlink(path, error); ++links) {
        require(links < max_links, "Too many levels of symbolic links");
        // A relative target counts from the link's own directory, so /a/b pointing to c gives
        // /a/c; an absolute one replaces the whole path.
        path = path.parent_path() / fs::read_symlink(path, error);
    }
    return path;
}

// Makes a rename survive a power cut. Some file systems cannot, and the file is in place all the same.
void flush_directory(const Path& directory) {
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

File File::open(const Path& path) {
    // Without O_NONBLOCK, opening a pipe could wait for a writer before the check below refuses
    // it. The File already owns the descriptor there, so a refusal also closes it.
    File file(checked(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)));
    require(S_ISREG(status_of(file.descriptor_).st_mode), "Not a regular file");
    return file;
}

File File::create(const Path& path) {
    return File(checked(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666)));
}

File::File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

File::~File() {
    if (descriptor_ >= 0) close(descriptor_);
}

u64 File::size() const { return status_of(descriptor_).st_size; }

Bytes File::read(u64 offset, std::size_t count) const {
    // Clamped so that an offset past the end gives 0 bytes, not a wrapped count: size 10 with
    // offset 12 is 12 - 12.
    Bytes bytes(std::min<u64>(count, std::max(size(), offset) - offset));
    for (std::size_t done = 0; done < bytes.size();) {
        const auto got = checked(pread(descriptor_, &bytes[done], bytes.size() - done, off_t(offset + done)));
        // The file has shrunk meanwhile; cutting the buffer to what arrived also ends the loop.
        if (got == 0) bytes.resize(done);
        done += got;
    }
    return bytes;
}

void File::write(u64 offset, ByteView bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        done += checked(pwrite(descriptor_, &bytes[done], bytes.size() - done, off_t(offset + done)));
    }
}

void File::inherit_access(const Path& original) {
    struct stat status {};
    checked(stat(original.c_str(), &status));
    // Only root may give a file away, and FAT has no permissions: neither is a reason to lose the data.
    std::ignore = fchown(descriptor_, status.st_uid, status.st_gid);
    // Comes after the change of owner, which can clear the set-user-ID and set-group-ID bits.
    std::ignore = fchmod(descriptor_, status.st_mode & 07777);
}

void File::flush() { checked(fsync(descriptor_)); }

Bytes read_file(const Path& path, std::size_t size_limit) {
    const File file = File::open(path);
    require(file.size() <= size_limit, "The file is too large.");
    return file.read(0, size_limit);
}

bool may_write(const Path& path) {
    struct stat status {};
    // Root passes access() on any file, but a read-only mark should stop root too.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0222) != 0 &&
           access(path.c_str(), W_OK) == 0;
}

void replace_file(const Path& path, ByteView contents) {
    const Path target = follow_links(path);
    // The temporary file lies beside the target because rename() cannot cross file systems.
    const Path directory = target.has_parent_path() ? target.parent_path() : ".";
    const bool replacing = access(target.c_str(), F_OK) == 0;
    require(!replacing || may_write(target), "The file is read-only.");

    const std::string temporary =
        first_unused_name([&](int n) { return directory / text(".mirvo-%d-%d.tmp", getpid(), n); });
    // Stays outside the try: if the name was taken meanwhile, creation fails and the file found
    // there must not be unlinked.
    File file = File::create(temporary);
    try {
        if (replacing) file.inherit_access(target);
        file.write(0, contents);
        file.flush();
        // The original goes only once its successor is known to be whole.
        require(file.size() == contents.size() && std::ranges::equal(file.read(0, contents.size()), contents),
                "The new file does not read back as it was written.");
        checked(rename(temporary.c_str(), target.c_str()));
    } catch (const Failure&) {
        unlink(temporary.c_str());
        throw;
    }
    flush_directory(directory);
}

// Looks at a link itself, so one that leads nowhere also counts as taken. The name is not
// reserved, only found free.
std::string first_unused_name(const std::function<std::string(int)>& name) {
    std::error_code error;
    int number = 0;
    while (fs::exists(fs::symlink_status(name(number), error))) ++number;
    return name(number);
}

}  // namespace mirvo
