/*
 * Writes and reads snapshots through the handlers in `chunk_registry`. Decoding cuts the file into
 * views, has the load handler of each chunk check its body, and collects the commits that come
 * back. A failure on the way throws before a single commit has run.
 */
#include "snapshot/container.h"

namespace mirvo {
namespace {

constexpr std::size_t max_file_size = 16 << 20;
// Every checked chunk is held unpacked until the commit, so a small file must not hold very many.
constexpr std::size_t max_chunks = 32;

struct SnapshotChunk {
    std::string_view tag;
    ByteView body;
};

SnapshotChunk next_chunk(ByteReader& file) {
    const std::string_view tag = text_of(file.take(4));
    return {tag, file.take(snap_get_u32(file))};
}

ChunkCommit decode(const SnapshotChunk& chunk) {
    const auto entry =
        std::ranges::find_if(chunk_registry, [&](const ChunkEntry& kind) { return kind.tag == chunk.tag; });
    require(entry != chunk_registry.end(), "The snapshot holds a chunk of an unknown kind.");

    ByteReader body(chunk.body, "A chunk is too short.");
    ChunkCommit commit = entry->load(body);
    require(body.at_end(), "A chunk is too long.");
    return commit;
}

}  // namespace

Bytes snapshot_encode() {
    Bytes file;
    for (const ChunkEntry& entry : chunk_registry) {
        put_text(file, entry.tag);
        // The length is known only after the body, so a zero holds its place. It is found again by
        // index, because appending may move the buffer. A save handler gets the whole file so far
        // and must only append.
        snap_put_u32(file, 0);
        const std::size_t body = file.size();
        entry.save(file);
        store_host(&file[body - 4], u32(file.size() - body));
    }
    return file;
}

ChunkCommit snapshot_decode(ByteView file) {
    require(!file.empty(), "The snapshot is empty.");
    std::vector<ChunkCommit> commits;
    for (ByteReader reader(file); !reader.at_end();) {
        require(commits.size() < max_chunks, "The snapshot holds too many chunks.");
        commits.push_back(decode(next_chunk(reader)));
    }
    return [commits = std::move(commits)] {
        // If a tag occurs twice, both commits run and the later one has the last word.
        for (const ChunkCommit& commit : commits) commit();
    };
}

ChunkCommit snapshot_decode_one(ByteView file, std::string_view tag) {
    for (ByteReader reader(file); !reader.at_end();) {
        const SnapshotChunk chunk = next_chunk(reader);
        // Reading stops at the match, so the rest of the file need not be intact.
        if (chunk.tag == tag) return decode(chunk);
    }
    throw Failure("The snapshot has no " + std::string(tag) + " chunk.");
}

Bytes snapshot_read_file(const Path& path) { return read_file(path, max_file_size); }

}  // namespace mirvo
