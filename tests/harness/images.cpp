/*
 * Makes repeatable test data: seeded bytes, and from them disk images, a raw track, Deflate
 * streams and ZIP members. The put_ helpers append to the end of a buffer, so the order of the
 * calls is the layout of the file.
 */
#include "harness/images.h"

#include <zlib.h>

#include <random>

namespace mirvo {

Bytes random_bytes(std::size_t size, u32 seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (u8& byte : bytes) byte = u8(random());
    return bytes;
}

// Appends stretches of 1 to 700 bytes, each of one kind. The bytes do not depend on the size, so
// with the same seed a shorter result is the start of a longer one.
Bytes mixed_bytes(std::size_t size, u32 seed) {
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        const u32 kind = random() % 4;
        const std::size_t distance = 1 + random() % 20'000;
        for (u32 left = 1 + random() % 700; left > 0; --left) {
            if (kind == 0) bytes.push_back(0);
            if (kind == 1) bytes.push_back("eee tta oinshrdlu"[random() % 17]);
            // Reads its own growing output, so a distance of 3 repeats the last three bytes.
            // Before there is enough to copy it gives 0xE5, the byte that MSA has to escape.
            if (kind == 2) bytes.push_back(distance <= bytes.size() ? bytes[bytes.size() - distance] : 0xE5);
            if (kind == 3) bytes.push_back(u8(random()));
        }
    }
    // The last stretch can run up to 699 bytes over.
    bytes.resize(size);
    return bytes;
}

Bytes st_image(int sides, int tracks, int sectors) {
    Bytes image = mixed_bytes(sides * tracks * sectors * 512);
    // Only these fields are set, and the rest of the boot sector stays mixed data. One side, two
    // tracks and nine sectors give a total of 18.
    store_host(&image[0], u16(0x3860));
    store_host(&image[0x13], u16(sides * tracks * sectors));
    store_host(&image[0x18], u16(sectors));
    store_host(&image[0x1A], u16(sides));
    return image;
}

Bytes msa_image(ByteView dump, int sides, int tracks, int sectors) {
    Bytes file;
    for (const int value : {0x0E0F, sectors, sides - 1, 0, tracks - 1}) put_be16(file, value);
    // 127 sectors make 65,024 bytes and still fit; 128 make 65,536 and do not.
    const bool raw_fits = sectors * 512 <= 0xFFFF;
    for (int track = 0; track < sides * tracks; ++track) {
        Bytes data;
        for (const u8 byte : dump.subspan(track * sectors * 512, sectors * 512)) {
            const bool packed = track % 2 == 1 || !raw_fits;
            // 0xE5 starts a run in a packed track, so even a single one is written as a run:
            // marker, byte and a 16-bit count of 1.
            put_bytes(data, packed && byte == 0xE5 ? Bytes{0xE5, 0xE5, 0, 1} : Bytes{byte});
        }
        put_be16(file, data.size());
        put_bytes(file, data);
    }
    return file;
}

Bytes dim_image(ByteView dump, int sides, int tracks, int sectors) {
    Bytes file;
    for (const int value : {0x4242, 0, 0, 0, sectors, 0, tracks - 1, sides}) put_le16(file, value);
    file.resize(32);
    put_bytes(file, dump);
    return file;
}

Bytes fdi_image(int sides, const std::vector<FdiTrack>& tracks) {
    Bytes file;
    put_text(file, "Formatted Disk Image file");
    file.resize(0x200);
    file[0x8F] = u8(tracks.size() / sides - 1);
    file[0x90] = u8(sides - 1);
    std::size_t descriptor = 0x98;
    for (const auto& [type, block] : tracks) {
        // Blocks are counted in units of 256 bytes, rounded up: 257 bytes take 2 units with 255
        // zeros of padding, and an empty block takes none. The descriptors have room for 180
        // tracks before the data at 0x200.
        const std::size_t units = (block.size() + 255) / 256;
        file[descriptor++] = type;
        file[descriptor++] = u8(units);
        put_bytes(file, joined({block, Bytes(units * 256 - block.size())}));
    }
    return file;
}

Bytes raw_track(int sectors, u8 fill) {
    Bytes track(20, 0x4E);
    for (int number = 1; number <= sectors; ++number) {
        // To the controller 0xF5 means a sync mark and 0xF7 a checksum, so neither can be used as
        // the fill.
        put_bytes(track,
                  Bytes{0, 0xF5, 0xF5, 0xF5, 0xFE, 0, 0, u8(number), 2, 0xF7, 0x4E, 0xF5, 0xF5, 0xF5, 0xFB});
        put_bytes(track, joined({Bytes(512, fill), Bytes{0xF7, 0x4E}}));
    }
    // A sector takes 529 bytes, so 11 fit into the track and a twelfth would be cut off.
    track.resize(6250, 0x4E);
    return track;
}

Bytes deflated(ByteView data, int level, int strategy) {
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy);
    Bytes packed(deflateBound(&stream, data.size()) + 16);
    stream.next_in = const_cast<u8*>(data.data());
    stream.avail_in = data.size();
    stream.next_out = packed.data();
    stream.avail_out = packed.size();
    // The whole stream must come out in this one call, hence the buffer sized by deflateBound.
    require(deflate(&stream, Z_FINISH) == Z_STREAM_END, "zlib failed.");
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

Bytes zip_member(const std::string& name, ByteView data, bool deflate) {
    const Bytes stored = deflate ? deflated(data) : joined({data});
    Bytes member{'P', 'K', 3, 4, 20, 0, 0, 0, u8(deflate ? 8 : 0), 0, 0, 0, 0, 0};
    // The name's length is written in 32 bits, which also sets the 16-bit length of the extra
    // field after it to zero.
    for (const u32 value :
         {u32(crc32(0, data.data(), data.size())), u32(stored.size()), u32(data.size()), u32(name.size())}) {
        put_le32(member, value);
    }
    return joined({member, bytes_of(name), stored});
}

Bytes joined(std::initializer_list<ByteView> parts) {
    Bytes whole;
    for (const ByteView part : parts) put_bytes(whole, part);
    return whole;
}

}  // namespace mirvo
