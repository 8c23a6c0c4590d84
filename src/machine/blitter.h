// The STE's blitter, page 0xFF8A.
//
// A whole blit runs inside the write that sets BUSY, and lengthens that instruction by its cost. Each word
// written is the logical operation of the destination and a source term, which the halftone operation
// makes of the skewed source and a halftone word; the end masks choose which of its bits change. The HOG
// bit is stored only, as a blit takes no bus time from anything else here.
#pragma once

#include "board/registers.h"
#include "snapshot/stream.h"

namespace mirvo {

inline RegisterImage blitter_image{};

// Register handlers.
u8 blitter_read_register(Access access);
u16 blitter_read_register_w(Access access);
void blitter_write_register(Access access, u8 value);
void blitter_write_register_w(Access access, u16 value);

// The "BLT!" snapshot chunk.
void blitter_save_state(Bytes& out);
ChunkCommit blitter_load_state(ByteReader& in);

}  // namespace mirvo
