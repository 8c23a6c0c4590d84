// Snapshot files: chunks back to back, each a four-character tag, the body's length and the body.
//
// Loading has two steps. First every chunk is read and checked, which changes nothing and may fail. Only
// then is the result committed to the machine.
#pragma once

#include <string>
#include <vector>

#include "snapshot/stream.h"
#include "support/file.h"

namespace mirvo {

struct ChunkEntry {
    std::string tag;
    ChunkCommit (*load)(ByteReader& body);
    void (*save)(Bytes& out);
};

/// The known kinds of chunk, in the order in which they are saved.
using ChunkRegistry = std::vector<ChunkEntry>;
inline ChunkRegistry chunk_registry;

/// One chunk of every registered kind.
Bytes snapshot_encode();

/// Checks a whole snapshot. Throws a Failure, or returns the step that loads its chunks in file order.
ChunkCommit snapshot_decode(ByteView file);

/// The same for the first chunk with this tag; the others are skipped by their lengths.
ChunkCommit snapshot_decode_one(ByteView file, std::string_view tag);

Bytes snapshot_read_file(const Path& path);

}  // namespace mirvo
