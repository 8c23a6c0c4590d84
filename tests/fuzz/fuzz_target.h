// What each fuzz target defines. It is linked either with driver.cpp, for a short run that is the same
// every time, or with libfuzzer.cpp.
#pragma once

#include "support/byte_order.h"

namespace mirvo {

/// Sound inputs to start from.
std::vector<Bytes> fuzz_seeds();

/// Runs in a sandbox that has just been reset. Any input must end without harm, so an exception that gets
/// out of here is a finding too.
void fuzz_one(ByteView data);

}  // namespace mirvo
