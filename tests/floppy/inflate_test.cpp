/*
 * Checks the project's streaming Inflater against zlib, on sound streams, on streams with one
 * flipped bit and on a block built bit by bit. Most tests go through inflated(), which feeds a
 * stream in equal pieces and turns a refusal or an unclean end into an empty optional, so that one
 * comparison covers both the verdict and the bytes.
 */
#include <zlib.h>

#include "floppy/inflate.h"
#include "harness/machine_test.h"

namespace mirvo {
namespace {

// The output, or nothing if the stream is refused or does not end cleanly.
std::optional<Bytes> inflated(ByteView stream, std::size_t piece, std::size_t limit = 1 << 20) {
    Inflater inflater(limit);
    try {
        // A piece of zero would loop for ever. Ten bytes in pieces of 4 go in as 4, 4 and 2.
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            inflater.feed(stream.subspan(at, std::min(piece, stream.size() - at)));
        }
    } catch (const Failure&) {
        return {};
    }
    return inflater.finished_cleanly() ? std::optional(inflater.output()) : std::nullopt;
}

TEST(Inflate, MatchesZlibAtEveryLevelAndStrategyWholeAndByteByByte) {
    // From 70,000 bytes up, level 0 needs several stored blocks, as one holds at most 65,535.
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
    // The first 800 flips take every bit in turn, as the block's header is there. The step of 13
    // is odd, so later flips still reach all eight bit positions.
    for (std::size_t flipped = 0; flipped < 8 * good.size(); flipped += flipped < 800 ? 1 : 13) {
        Bytes stream = good;
        stream[flipped / 8] ^= 1 << flipped % 8;

        Bytes output(1 << 16);
        z_stream judge{.next_in = stream.data(),
                       .avail_in = uInt(stream.size()),
                       .next_out = output.data(),
                       .avail_out = uInt(output.size())};
        // Minus 15 means a raw stream with a 32K window. The allocators left null make zlib use
        // its own.
        inflateInit2(&judge, -15);
        // A flip can make the stream end early, and bytes left over count as a refusal on both
        // sides.
        const bool valid = inflate(&judge, Z_FINISH) == Z_STREAM_END && judge.avail_in == 0;
        output.resize(judge.total_out);
        inflateEnd(&judge);
        ASSERT_TRUE(inflated(stream, stream.size()) == (valid ? std::optional(output) : std::nullopt))
            << flipped;
    }
}

// A dynamic block that says 'a', copies it three times from one back, and ends. zlib never writes a
// distance code this small, so the block is put together by hand.
Bytes copying_block(u8 distance_length) {
    Bytes stream;
    u32 bits = 0;
    unsigned count = 0;
    const auto put = [&](u32 value, unsigned width) {
        // Values fill each byte from its lowest bit: 1 in one bit, 2 in two and 1 in five make
        // 0x0D.
        bits |= value << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8) stream.push_back(u8(bits));
    };
    // Huffman codes go most significant bit first.
    const auto put_code = [&](u32 code, unsigned width) {
        for (unsigned i = width; i-- > 0;) put(bit(code, i), 1);
    };
    put(1, 1);
    put(2, 2);
    put(258 - 257, 5);
    put(1 - 1, 5);
    put(19 - 4, 4);
    // The code lengths 0-15 get four bits each, and the repeat codes 16-18 none.
    for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15}) {
        put(symbol < 16 ? 4 : 0, 3);
    }
    // 258 literal and length codes, then one distance code, in a single run.
    Bytes lengths(259);
    lengths['a'] = 1;
    // Codes of equal length go in symbol order: 'a' is 0, 256 is 10 and 257 is 11.
    lengths[256] = lengths[257] = 2;
    lengths[258] = distance_length;
    // Sixteen codes of four bits each make the code for a length the length itself.
    for (const u8 length : lengths) put_code(length, 4);

    put_code(0b0, 1);   // 'a'
    put_code(0b11, 2);  // a length of 3
    put_code(0b0, 1);   // a distance of 1
    put_code(0b10, 2);  // the end of the block
    // Seven more bits push out a last byte that is only partly filled.
    put(0, 7);
    return stream;
}

TEST(Inflate, TakesASingleDistanceCodeButNoneWhereACopyNeedsOne) {
    EXPECT_EQ(inflated(copying_block(1), 1), Bytes(4, 'a'));
    EXPECT_EQ(inflated(copying_block(0), 1), std::nullopt);
}

TEST(Inflate, BytesAfterTheEndInTheSameFeedAreLeftOver) {
    const Bytes stream = deflated(mixed_bytes(3000, 3));
    const Bytes data = *inflated(stream, stream.size());
    const Bytes with_more = joined({stream, Bytes{1, 2, 3}});
    EXPECT_EQ(inflated(with_more, with_more.size()), std::nullopt);

    Inflater inflater(1 << 20);
    inflater.feed(stream);
    inflater.feed(Bytes{1, 2, 3});
    EXPECT_TRUE(inflater.finished_cleanly());
    EXPECT_EQ(inflater.output(), data);
}

TEST(Inflate, RefusesMoreOutputThanWasStated) {
    // Level 0 stores the zeros and level 6 copies them, and the limit itself is still allowed.
    for (const int level : {0, 6}) {
        EXPECT_TRUE(inflated(deflated(Bytes(1000), level), 64, 1000));
        EXPECT_FALSE(inflated(deflated(Bytes(1000), level), 64, 999));
    }
}

}  // namespace
}  // namespace mirvo
