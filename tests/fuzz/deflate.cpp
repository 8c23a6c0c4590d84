// Any bytes as a Deflate stream: the outcome must not depend on how they are fed.
#include <optional>

#include "floppy/inflate.h"
#include "fuzz/fuzz_target.h"
#include "harness/images.h"

namespace mirvo {
namespace {

std::optional<Bytes> inflated(ByteView data, std::size_t piece_size) {
    constexpr std::size_t limit = 1 << 16;
    Inflater inflater(limit);
    try {
        for (std::size_t at = 0; at < data.size(); at += piece_size) {
            inflater.feed(data.subspan(at, std::min(piece_size, data.size() - at)));
        }
    } catch (const Failure&) {
        return {};
    }
    require(inflater.output().size() <= limit, "The limit was passed.");
    return inflater.output();
}

}  // namespace

std::vector<Bytes> fuzz_seeds() {
    const Bytes data = mixed_bytes(6000);
    return {deflated(data, 0), deflated(data, 9), deflated(ByteView(data).first(40)),
            deflated(Bytes(70'000))};
}

void fuzz_one(ByteView data) {
    require(inflated(data, data.size()) == inflated(data, 1), "The two runs differ.");
}

}  // namespace mirvo
