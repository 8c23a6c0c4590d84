// The MFP 68901: interrupt controller and four timers, at the odd addresses of page 0xFFFA.
//
// The timers do not count. A running one is a period and the cycle of its next expiry, which the scheduler
// serves. The serial port's registers only keep what is written to them.
#pragma once

#include "board/registers.h"
#include "snapshot/stream.h"

namespace mirvo {

/// Offsets in the page. The four interrupt registers come in pairs: A for channels 8-15, then B for 0-7.
namespace mfp_register {
constexpr u32 gpip = 0x01, ddr = 0x05;
constexpr u32 iera = 0x07, ierb = 0x09;
constexpr u32 ipra = 0x0B, iprb = 0x0D;
constexpr u32 isra = 0x0F, isrb = 0x11;
constexpr u32 imra = 0x13, imrb = 0x15;
constexpr u32 vr = 0x17;
constexpr u32 tacr = 0x19, tbcr = 0x1B, tcdcr = 0x1D;
constexpr u32 tadr = 0x1F, tbdr = 0x21, tcdr = 0x23, tddr = 0x25;
}  // namespace mfp_register

/// The channels that are wired to something; a higher number has priority.
enum class MfpChannel : unsigned {
    timer_d = 4,
    timer_c = 5,
    acia = 6,
    floppy = 7,
    timer_b = 8,
    timer_a = 13
};

/// The inputs that other chips pull low, by their GPIP bit.
enum class MfpLine : unsigned { acia = 4, floppy = 5 };

enum class Timer : unsigned { a, b, c, d };
inline constexpr std::array all_timers{Timer::a, Timer::b, Timer::c, Timer::d};

struct MfpTimer {
    i32 next_expiry = 0;
    u32 cycles_per_tick = 1;
    i32 period = 0;
};

struct MfpState {
    RegisterImage image = [] {
        RegisterImage blank{};
        for (std::size_t even = 0; even < blank.size(); even += 2) blank[even] = 0xFF;
        blank[mfp_register::gpip] = 1U << unsigned(MfpLine::acia) | 1U << unsigned(MfpLine::floppy);  // idle
        return blank;
    }();
    std::array<MfpTimer, 4> timers;
    u8 event_counter = 0;         ///< Timer B's, counting display lines
    std::array<u8, 2> latches{};  ///< what TADR and TBDR read while their timer is stopped

    MfpTimer& timer(Timer which) { return timers[unsigned(which)]; }
};

inline constinit MfpState mfp;

/// A channel's bit in one pair of interrupt registers, named by the pair's A register.
inline bool mfp_bit(u32 pair, MfpChannel channel, const MfpState& state = mfp) {
    return bit(state.image[unsigned(channel) < 8 ? pair + 2 : pair], unsigned(channel) % 8);
}

inline void mfp_set_bit(u32 pair, MfpChannel channel, bool set) {
    u8& bits = mfp.image[unsigned(channel) < 8 ? pair + 2 : pair];
    const unsigned mask = 1U << unsigned(channel) % 8;
    bits = u8(set ? bits | mask : bits & ~mask);
}

inline bool mfp_enabled(MfpChannel channel) { return mfp_bit(mfp_register::iera, channel); }

inline void mfp_set_line(MfpLine line, bool active) {
    u8& gpip = mfp.image[mfp_register::gpip];
    gpip = u8((gpip & ~(1U << unsigned(line))) | unsigned(!active) << unsigned(line));
}

constexpr MfpChannel channel_of(Timer timer) {
    return std::array{MfpChannel::timer_a, MfpChannel::timer_b, MfpChannel::timer_c,
                      MfpChannel::timer_d}[unsigned(timer)];
}

/// A timer's own control bits: the prescaler in bits 0-2, other modes above them.
inline unsigned timer_control(Timer timer, const MfpState& state = mfp) {
    if (timer == Timer::a) return state.image[mfp_register::tacr];
    if (timer == Timer::b) return state.image[mfp_register::tbcr];
    return state.image[mfp_register::tcdcr] >> (timer == Timer::c ? 4 : 0) & 15;
}

constexpr bool is_delay_mode(unsigned control) { return control != 0 && (control & 0x18) == 0; }

/// Whether the timer expires by itself.
inline bool timer_runs(Timer timer, const MfpState& state = mfp) {
    return mfp_bit(mfp_register::iera, channel_of(timer), state) &&
           is_delay_mode(timer_control(timer, state));
}

inline bool timer_b_counts_lines() {
    return mfp_enabled(MfpChannel::timer_b) && (timer_control(Timer::b) & 0x18) == 0x08;
}

/// Counts one display line. True when the count has run out and been reloaded.
bool mfp_count_line();

/// Whether a channel is unmasked, and neither it nor a higher one is in service.
inline bool mfp_may_interrupt(MfpChannel channel) {
    const unsigned in_service = mfp.image[mfp_register::isra] << 8 | mfp.image[mfp_register::isrb];
    return mfp_bit(mfp_register::imra, channel) && in_service >> unsigned(channel) == 0;
}

/// Requests a channel's interrupt if it may. True if the processor has latched it, and from that moment the
/// channel counts as acknowledged.
bool mfp_request(MfpChannel channel);

void mfp_reset();
void mfp_next_frame();

// Register handlers.
u8 mfp_read_gpip(Access access);
u8 mfp_read_register(Access access);
u16 mfp_read_register_w(Access access);
u8 mfp_read_timer_data(Access access);
void mfp_write_register(Access access, u8 value);
void mfp_write_gpip(Access access, u8 value);
void mfp_write_pending_service(Access access, u8 value);
void mfp_write_vr(Access access, u8 value);
void mfp_write_iera(Access access, u8 value);
void mfp_write_ierb(Access access, u8 value);
void mfp_write_ab_control(Access access, u8 value);
void mfp_write_tcdcr(Access access, u8 value);
void mfp_write_ab_data(Access access, u8 value);
void mfp_write_cd_data(Access access, u8 value);

// The "MFP!" snapshot chunk.
void save_chunk_mfp(Bytes& out);
ChunkCommit load_chunk_mfp(ByteReader& in);

}  // namespace mirvo
