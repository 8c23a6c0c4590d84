// The "68K!" snapshot chunk: the registers and, from version 2 on, the breakpoints.
#pragma once

#include "snapshot/stream.h"

namespace mirvo {

void save_chunk_cpu(Bytes& out);
ChunkCommit load_chunk_cpu(ByteReader& in);

}  // namespace mirvo
