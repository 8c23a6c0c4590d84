// A Deflate decoder (RFC 1951) that is fed its input in pieces of any size.
//
// A block header or a symbol that the input so far cannot complete is undone, and read again when more
// has arrived. A stream that is not valid throws a Failure.
#pragma once

#include <array>

#include "support/types.h"

namespace mirvo {

/// A canonical Huffman code.
class HuffmanCode {
public:
    static constexpr unsigned max_length = 15;
    static constexpr u16 invalid = 0xFFFF;

    struct Decoded {
        u16 symbol = invalid;
        u8 length = max_length;
    };

    /// Throws if the lengths ask for more codes than there are, or leave some unused although they must not.
    void build(ByteView lengths, bool may_be_incomplete);

    /// Decodes the code at the low end of `bits`.
    Decoded decode(u64 bits) const;

private:
    static constexpr unsigned lookup_width = 10;

    std::array<Decoded, 1 << lookup_width> short_codes_;
    std::array<u16, max_length + 1> count_of_length_{};
    std::vector<u16> symbols_in_code_order_;
};

class Inflater {
public:
    /// A stream that decodes to more than `output_limit` bytes is refused.
    explicit Inflater(std::size_t output_limit) : output_limit_(output_limit) {}

    /// Decodes as far as the input allows. Bytes fed after the stream's end are ignored.
    void feed(ByteView bytes);

    /// Whether the final block is complete, and nothing fed up to then is left over.
    bool finished_cleanly() const { return state_ == State::finished && input_.size() * 8 - position_ < 8; }

    const Bytes& output() const { return output_; }

private:
    enum class State { block_header, stored_data, codes, finished };

    // Each step returns false if it needs more input.
    bool read_block_header();
    bool read_dynamic_codes();
    bool copy_stored();
    bool read_symbol();

    void use_fixed_codes();
    void end_block() { state_ = final_block_ ? State::finished : State::block_header; }
    void make_room(std::size_t count) const;

    // Reading goes on into zeros past the input's end, and starved() tells afterwards.
    u64 peek() const;
    unsigned take_bits(unsigned count);
    unsigned take_symbol(const HuffmanCode& code);
    bool starved() const { return position_ > input_.size() * 8; }

    State state_ = State::block_header;
    bool final_block_ = false;
    std::size_t stored_bytes_left_ = 0;
    HuffmanCode literals_;
    HuffmanCode distances_;

    Bytes input_;
    std::size_t position_ = 0;  // in bits
    Bytes output_;
    std::size_t output_limit_;
};

}  // namespace mirvo
