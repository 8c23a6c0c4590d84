#include <zlib.h>

#include "floppy/inflate.h"
#include "harness/machine_test.h"

namespace mirvo {
namespace {

// The output, or nothing if the stream is refused or does not end cleanly.
std::optional<Bytes> inflated(ByteView stream, std::size_t piece, std::size_t limit = 1 << 20) {
    Inflater inflater(limit);
    try {
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            inflater.feed(stream.subspan(at, std::min(piece, stream.size() - at)));
        }
    } catch (const Failure&) {
        return {};
    }
    return inflater.finished_cleanly() ? std::optional(inflater.output()) : std::nullopt;
}

TEST(Inflate, MatchesZlibAtEveryLevelAndStrategyWholeAndByteByByte) {
    for (const Bytes& data : {Bytes(), Bytes(100'000, 7), random_bytes(70'000), mixed_bytes(90'000)}) {
        for (int level = 0; level <= 9; ++level) {
            for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE}) {
                const Bytes stream = deflated(data, level, strategy);
                ASSERT_TRUE(inflated(stream, stream.size()) == data) << level << " " << strategy;
                ASSERT_TRUE(inflated(stream, 1) == data) << level << " " << strategy;
            }
        }
    }
}

TEST(Inflate, EndsCleanlyWhereverInItsByteTheLastCodeEnds) {
    const Bytes data = mixed_bytes(4000, 3);
    for (std::size_t size = 3700; size < data.size(); ++size) {
        EXPECT_TRUE(inflated(deflated(ByteView(data).first(size)), 8192)) << size;
    }
}

TEST(Inflate, AgreesWithZlibOnDamagedStreams) {
    const Bytes good = deflated(mixed_bytes(1500, 3));
    for (std::size_t flipped = 0; flipped < 8 * good.size(); flipped += flipped < 800 ? 1 : 13) {
        Bytes stream = good;
        stream[flipped / 8] ^= 1 << flipped % 8;

        Bytes output(1 << 16);
        z_stream judge{.next_in = stream.data(),
                       .avail_in = uInt(stream.size()),
                       .next_out = output.data(),
                       .avail_out = uInt(output.size())};
        inflateInit2(&judge, -15);
        const bool valid = inflate(&judge, Z_FINISH) == Z_STREAM_END && judge.avail_in == 0;
        output.resize(judge.total_out);
        inflateEnd(&judge);
        ASSERT_TRUE(inflated(stream, stream.size()) == (valid ? std::optional(output) : std::nullopt))
            << flipped;
    }
}

TEST(Inflate, RefusesMoreOutputThanWasStated) {
    for (const int level : {0, 6}) {
        EXPECT_TRUE(inflated(deflated(Bytes(1000), level), 64, 1000));
        EXPECT_FALSE(inflated(deflated(Bytes(1000), level), 64, 999));
    }
}

}  // namespace
}  // namespace mirvo
