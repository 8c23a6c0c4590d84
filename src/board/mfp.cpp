#include "board/mfp.h"

#include <utility>

#include "board/time_base.h"
#include "cpu/core/cpu.h"

namespace mirvo {
namespace {

using namespace mfp_register;

constexpr i64 mfp_clock = 2'457'600;
constexpr std::array<i64, 8> mfp_prescalers{1, 4, 10, 16, 50, 64, 100, 200};
constexpr int mfp_interrupt_level = 6;
constexpr unsigned event_count_mode = 8;
constexpr unsigned software_end_of_interrupt_bit = 3;

constexpr i32 to_cpu_cycles(i64 mfp_cycles) { return i32(mfp_cycles * cpu_clock / mfp_clock); }

constexpr i32 longest_period = to_cpu_cycles(256 * mfp_prescalers.back());

bool is_a_or_b(Timer timer) { return timer <= Timer::b; }

// The timer that a control or data register belongs to, counted from Timer A's register.
Timer timer_at(u32 offset, u32 first) { return Timer((offset - first) / 2); }

u8& data_register(Timer timer) { return mfp.image[tadr + 2 * unsigned(timer)]; }

// Where a stopped timer keeps the count that it has reached.
u8& stopped_count(Timer timer) {
    return is_a_or_b(timer) ? mfp.latches[unsigned(timer)] : data_register(timer);
}

u32 cycles_left(Timer timer, i32 stamp) { return u32(mfp.timer(timer).next_expiry) - u32(stamp); }

u8 remaining_count(Timer timer, i32 stamp) {
    const u8 count = u8(cycles_left(timer, stamp) / mfp.timer(timer).cycles_per_tick);
    return count == 0 ? 1 : count;
}

void stop_timer(Timer timer) { mfp.timer(timer) = {}; }

// Timers A and B round to processor cycles once per period, C and D once per tick.
void start_countdown(Timer timer, i32 stamp) {
    const i64 prescale = mfp_prescalers[timer_control(timer) & 7];
    const i32 ticks = data_register(timer) == 0 ? 256 : data_register(timer);
    const i32 tick = to_cpu_cycles(prescale);
    const i32 period = is_a_or_b(timer) ? to_cpu_cycles(ticks * prescale) : ticks * tick;
    mfp.timer(timer) = {stamp + period, u32(tick), period};
}

// Timers C and D have no other modes, and take bit 3 for one only when the scheduler looks.
bool may_count_down(Timer timer) {
    return is_a_or_b(timer) ? timer_runs(timer)
                            : mfp_enabled(channel_of(timer)) && (timer_control(timer) & 7) != 0;
}

// Brings a timer in line with its registers, counting from `stamp`.
void restart_timer(Timer timer, i32 stamp) {
    if (may_count_down(timer)) {
        start_countdown(timer, stamp);
    } else if (timer == Timer::b && timer_b_counts_lines() && (timer_control(timer) & 7) == 0) {
        mfp.event_counter = data_register(timer);
        mfp.timer(timer).next_expiry = 0;
    } else {
        stop_timer(timer);
    }
    cpu_release_timeslice();
}

// Stores a control register, and restarts those of `timers` whose own bits it changes.
void write_control(Access access, u8 value, std::initializer_list<Timer> timers) {
    const MfpState before = mfp;
    mfp.image[access.offset] = value;
    for (const Timer timer : timers) {
        if (timer_control(timer, before) == timer_control(timer)) continue;
        const bool stops = is_a_or_b(timer) ? value == 0 : !may_count_down(timer);
        if (timer_runs(timer, before) && stops) stopped_count(timer) = remaining_count(timer, access.stamp);
        restart_timer(timer, access.stamp);
    }
}

// Stores an enable register, and calls `switched` for those of `timers` whose bit it changes.
void write_enable(Access access, u8 value, std::initializer_list<Timer> timers,
                  void (*switched)(Timer, i32)) {
    const unsigned changed = std::exchange(mfp.image[access.offset], value) ^ value;
    for (const Timer timer : timers) {
        if (bit(changed, unsigned(channel_of(timer)) % 8)) switched(timer, access.stamp);
    }
    cpu_release_timeslice();
}

void switch_a_or_b(Timer timer, i32 stamp) {
    if (mfp_enabled(channel_of(timer))) return restart_timer(timer, stamp);
    mfp_set_bit(ipra, channel_of(timer), false);
    if (timer == Timer::b) mfp.timer(timer).cycles_per_tick = 1;
}

}  // namespace

bool mfp_count_line() {
    if (--mfp.event_counter != 0) return false;
    mfp.event_counter = data_register(Timer::b);
    return true;
}

bool mfp_request(MfpChannel channel) {
    if (!mfp_may_interrupt(channel)) return false;
    const int vector = (mfp.image[vr] & 0xF0) | int(channel);
    if (cpu_interrupt(mfp_interrupt_level, vector) != InterruptResult::latched) return false;
    if (bit(mfp.image[vr], software_end_of_interrupt_bit)) mfp_set_bit(isra, channel, true);
    return true;
}

void mfp_reset() {
    for (MfpTimer& timer : mfp.timers) timer.next_expiry = -1;
    mfp.image[iera] = mfp.image[ierb] = 0xFF;
    for (const u32 offset : {ipra, iprb, isra, isrb, imra, imrb, tacr, tbcr, tcdcr}) mfp.image[offset] = 0;
    mfp.image[vr] = 1 << software_end_of_interrupt_bit;
}

void mfp_next_frame() {
    for (const Timer timer : all_timers) {
        if (timer_runs(timer)) move_back_one_frame(mfp.timer(timer).next_expiry);
    }
}

// Bit 7 is the monitor's sense line, and always says colour.
u8 mfp_read_gpip(Access) { return mfp.image[gpip] | 0x80; }

u8 mfp_read_register(Access access) { return mfp.image[access.offset]; }

u16 mfp_read_register_w(Access access) { return mfp.image.word(access.offset); }

u8 mfp_read_timer_data(Access access) {
    const Timer timer = timer_at(access.offset, tadr);
    if (!is_a_or_b(timer)) {
        const bool counting = mfp_enabled(channel_of(timer)) && timer_control(timer) != 0;
        return counting ? remaining_count(timer, access.stamp) : data_register(timer);
    }
    if (timer == Timer::b && (timer_control(timer) & event_count_mode) != 0) return mfp.event_counter;
    if (timer_runs(timer)) stopped_count(timer) = remaining_count(timer, access.stamp);
    return stopped_count(timer);
}

void mfp_write_register(Access access, u8 value) { mfp.image[access.offset] = value; }

// Only the bits that DDR makes outputs take what is written. The others show the lines from outside, which
// a write cannot pull low.
void mfp_write_gpip(Access, u8 value) {
    const u8 outputs = mfp.image[ddr];
    mfp.image[gpip] = u8((mfp.image[gpip] & ~outputs) | (value & outputs));
}

void mfp_write_pending_service(Access access, u8 value) {
    mfp.image[access.offset] &= value;
    cpu_release_timeslice();
}

void mfp_write_vr(Access, u8 value) {
    mfp.image[vr] = value;
    if (!bit(value, software_end_of_interrupt_bit)) mfp.image[isra] = mfp.image[isrb] = 0;
}

void mfp_write_iera(Access access, u8 value) {
    write_enable(access, value, {Timer::b, Timer::a}, switch_a_or_b);
}

void mfp_write_ierb(Access access, u8 value) {
    write_enable(access, value, {Timer::d, Timer::c}, restart_timer);
}

void mfp_write_ab_control(Access access, u8 value) {
    write_control(access, value, {timer_at(access.offset, tacr)});
}

void mfp_write_tcdcr(Access access, u8 value) {
    write_control(access, value, {Timer::d, Timer::c});
    cpu_release_timeslice();
}

// A new count restarts Timer A at once; Timer B takes it when it next starts or reloads.
void mfp_write_ab_data(Access access, u8 value) {
    const Timer timer = timer_at(access.offset, tadr);
    data_register(timer) = stopped_count(timer) = value;
    if (timer == Timer::a) restart_timer(timer, access.stamp);
}

void mfp_write_cd_data(Access access, u8 value) {
    const Timer timer = timer_at(access.offset, tadr);
    data_register(timer) = value;
    if (!may_count_down(timer)) return;
    const auto part_of_tick = i32(cycles_left(timer, access.stamp) % mfp.timer(timer).cycles_per_tick);
    start_countdown(timer, access.stamp - part_of_tick);
}

void save_chunk_mfp(Bytes& out) {
    snap_put_u32(out, 1);
    snap_put_bytes(out, mfp.image);
    for (const Timer which : all_timers) {
        const MfpTimer& timer = mfp.timer(which);
        for (const u32 value : {u32(timer.next_expiry), timer.cycles_per_tick, u32(timer.period)}) {
            snap_put_u32(out, value);
        }
        if (which == Timer::b) snap_put_u32(out, mfp.event_counter);
    }
}

ChunkCommit load_chunk_mfp(ByteReader& in) {
    snap_get_u32(in);
    MfpState state = mfp;
    snap_get_bytes(in, state.image);
    for (const Timer which : all_timers) {
        MfpTimer& timer = state.timer(which);
        timer = {i32(snap_get_u32(in)), snap_get_u32(in), i32(snap_get_u32(in))};
        if (which == Timer::b) state.event_counter = u8(snap_get_u32(in));

        const bool runs = timer_runs(which, state);
        if (runs) snap_check_time(timer.next_expiry);
        snap_check_range(timer.cycles_per_tick, 1, longest_period);
        snap_check_range(timer.period, runs ? 1 : 0, longest_period);
    }
    return [state] { mfp = state; };
}

}  // namespace mirvo
