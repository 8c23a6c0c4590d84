/*
 * Serves the events due at the processor's current cycle, latches at most one interrupt per call,
 * and otherwise returns how long the processor may run. Each call of run_next_event within a frame
 * builds a Round, whose steps compare the event times with one reading of cpu.odometer, advance
 * those that are due and narrow the wait to the nearest one ahead. Times count from the start of
 * the frame, so once the odometer reaches the frame's length they are moved back or set anew
 * before the next frame begins.
 */
#include "machine/scheduler.h"

#include "board/mfp.h"
#include "cpu/core/cpu.h"
#include "floppy/disk_image.h"
#include "floppy/fdc.h"
#include "machine/frame_runner.h"
#include "video/shifter.h"

namespace mirvo {
namespace {

using mfp_register::ipra;

constexpr int hbl_level = 2;
constexpr int vbl_level = 4;

// The end of a line does not always meet the processor in the same bus cycle.
i32 line_jitter(i64 index) {
    static constexpr std::array<u8, 33> cycles{0, 0, 0, 0, 4, 0, 4, 0, 0, 4, 0, 4, 0, 4, 0, 0, 4,
                                               0, 4, 0, 4, 0, 0, 4, 0, 4, 0, 4, 0, 0, 4, 0, 4};
    // The remainder has the sign of the index, so a negative one is moved up by the table's
    // length: -1 gives entry 32, which is 4 cycles.
    const i64 remainder = index % std::ssize(cycles);
    return cycles[remainder < 0 ? remainder + cycles.size() : remainder];
}

i32 line_event_time() {
    return scheduler.line_next + line_jitter(i64{scheduler.frame_counter} - scheduler.line_counter);
}

// Relies on Timer listing A to D in the same order as EventSource does from timer_a on.
constexpr EventSource source_of(Timer timer) { return EventSource(i32(EventSource::timer_a) + i32(timer)); }

// One call of the scheduler. Its steps return true when they have latched an interrupt, which ends the call.
class Round {
public:
    i32 run() {
        scheduler.event_source = EventSource::end_of_frame;
        const bool line_began = serve_line();
        // The order is the priority. The first step that latches skips the rest, whose event times
        // stay as they are for the next call to find.
        const bool latched = serve_timer<Timer::b>() || (line_began && count_display_line()) ||
                             serve_timer<Timer::a>() || serve_floppy() || serve_acia() ||
                             serve_timer<Timer::c>() || serve_timer<Timer::d>() ||
                             serve_blank(scheduler.vbl_next, cycles_per_frame, vbl_level, EventSource::vbl) ||
                             serve_blank(scheduler.hbl_next, cycles_per_line, hbl_level, EventSource::hbl);
        // Rounds up to a multiple of 4: an event 13 cycles away gives 16. A late event can give 0
        // or a negative multiple of 4, but never -1, so the result cannot be mistaken for
        // frame_complete.
        return latched ? interrupt_latched : (next_ - now_ + 3) & ~3;
    }

private:
    void expect(i32 time, EventSource source) {
        // On a tie the source named first stays. An event at or after the end of the frame leaves
        // end_of_frame in place.
        if (time >= next_) return;
        next_ = time;
        scheduler.event_source = source;
    }

    static bool latched_for(EventSource source, bool latched) {
        if (latched) scheduler.event_source = source;
        return latched;
    }

    // A channel's event: it interrupts now or becomes pending, unless it is disabled.
    static bool raise(MfpChannel channel, EventSource source) {
        if (!mfp_enabled(channel)) return false;
        if (latched_for(source, mfp_request(channel))) return true;
        // The request was refused, so the bit keeps the event for serve_pending to try again in
        // later calls.
        mfp_set_bit(ipra, channel, true);
        return false;
    }

    static bool is_pending(MfpChannel channel) { return mfp_bit(ipra, channel) && mfp_enabled(channel); }

    static bool serve_pending(MfpChannel channel, EventSource source) {
        if (!is_pending(channel) || !latched_for(source, mfp_request(channel))) return false;
        // Cleared only once the request has latched; a refused one stays pending.
        mfp_set_bit(ipra, channel, false);
        return true;
    }

    static bool all_interrupts_masked() { return cpu.interrupt_mask() == 7; }

    bool serve_line() {
        const bool due = now_ >= line_event_time();
        if (due) {
            scheduler.line_next += cycles_per_line;
            // The counter holds the line events served so far, so this is the event that ends line
            // first_display_line.
            if (++scheduler.line_counter == first_display_line + 1) shifter.display_enable = true;
        }
        // Computed again because serving the event changed both line_next and the jitter entry.
        expect(line_event_time(), EventSource::line_or_timer_b);
        return due;
    }

    static bool count_display_line() {
        if (!timer_b_counts_lines() || !shifter.display_enable) return false;
        // Display is switched off after the test above, so the line that reaches the bottom border
        // is still counted.
        if (scheduler.line_counter == first_line_of_bottom_border && !shifter.bottom_border_open) {
            shifter.display_enable = false;
        }
        return mfp_count_line() && raise(MfpChannel::timer_b, EventSource::line_or_timer_b);
    }

    // While the processor masks everything, an expiry of A or B waits and one of C or D is lost. A's is lost
    // too as soon as it is next looked at.
    template <Timer which>
    bool serve_timer() {
        constexpr MfpChannel channel = channel_of(which);
        if (which == Timer::a && is_pending(channel) && all_interrupts_masked() &&
            mfp_may_interrupt(channel)) {
            mfp_set_bit(ipra, channel, false);
        }
        if (serve_pending(channel, source_of(which))) return true;
        if (!timer_runs(which)) return false;

        MfpTimer& timer = mfp.timer(which);
        if (now_ >= timer.next_expiry) {
            // Stepping from the planned time rather than from now_ keeps the timer from drifting:
            // with a period of 100, an expiry due at 500 and served at 507 is followed by one at
            // 600.
            timer.next_expiry += timer.period;
            if (!all_interrupts_masked()) {
                if (raise(channel, source_of(which))) return true;
            } else if (which <= Timer::b) {
                // Set without asking whether the channel is enabled; is_pending checks that before
                // the bit is used.
                mfp_set_bit(ipra, channel, true);
            }
        }
        expect(timer.next_expiry, source_of(which));
        return false;
    }

    bool serve_floppy() {
        if (serve_pending(MfpChannel::floppy, EventSource::floppy)) return true;
        if (fdc.timing_state == FdcTimingState::idle) return false;
        if (now_ >= fdc.completion_time && fdc_run_due_step(now_) &&
            raise(MfpChannel::floppy, EventSource::floppy)) {
            return true;
        }
        // The state is read again because the step just run may have ended the operation or set a
        // new completion time.
        if (fdc.timing_state != FdcTimingState::idle) expect(fdc.completion_time, EventSource::floppy);
        return false;
    }

    bool serve_acia() {
        if (serve_pending(MfpChannel::acia, EventSource::acia)) return true;
        if (now_ >= scheduler.acia_next) {
            scheduler.acia_next += cycles_per_acia_slot;
            if (acia_byte_slot() && raise(MfpChannel::acia, EventSource::acia)) return true;
        }
        expect(scheduler.acia_next, EventSource::acia);
        return false;
    }

    // A blank that finds its level still pending is lost, and does not bound the next slice either.
    bool serve_blank(i32& time, i32 period, int level, EventSource source) {
        if (now_ < time) {
            expect(time, source);
            return false;
        }
        // The time moves on whether or not the interrupt latches. For the vertical blank this puts
        // it past the end of the frame, so it comes once per frame.
        time += period;
        return latched_for(source, cpu_interrupt(level, autovector) == InterruptResult::latched);
    }

    const i32 now_ = cpu.odometer;
    i32 next_ = cycles_per_frame;
};

void move_times_back() {
    // Subtracting keeps the overshoot: a slice that ended 12 cycles past the frame leaves the
    // odometer at 12. Any new field that holds a time in the frame must be moved here too.
    cpu.odometer -= cycles_per_frame;
    mfp_next_frame();
    if (fdc.timing_state != FdcTimingState::idle) move_back_one_frame(fdc.completion_time);
    move_back_one_frame(drive_a.sliding_until);
    move_back_one_frame(scheduler.acia_next);
    move_back_one_frame(scheduler.hbl_next);
    scheduler.vbl_next = vbl_cycle;
    scheduler.line_next = line_event_position + line_jitter(scheduler.frame_counter);
    scheduler.line_counter = 0;
    scheduler.frame_counter = wrapping_add(scheduler.frame_counter, 1);
}

auto chunk_fields(SchedulerState& s) {
    // This order is the snapshot layout, not the order of the struct; changing it breaks saved
    // snapshots.
    return std::array{&s.acia_next, &s.vbl_next,  &s.line_counter, &s.reserved,
                      &s.hbl_next,  &s.line_next, &s.frame_counter};
}

}  // namespace

i32 run_next_event() {
    if (cpu.odometer < cycles_per_frame) return Round().run();
    scheduler.event_source = EventSource::end_of_frame;
    // finish_frame still sees the old frame's times, while begin_frame sees those already moved
    // back.
    finish_frame();
    move_times_back();
    begin_frame();
    return frame_complete;
}

void save_chunk_scheduler(Bytes& out) {
    snap_put_u32(out, 1);
    snap_put_u32(out, u32(scheduler.event_source));
    snap_put_fields(out, chunk_fields(scheduler));
}

ChunkCommit load_chunk_scheduler(ByteReader& in) {
    snap_get_u32(in);
    SchedulerState state{.event_source = EventSource(snap_get_u32(in))};
    snap_get_fields(in, chunk_fields(state));
    // The checks run on a local copy, and only the returned commit touches the live scheduler.
    // frame_counter has no range because line_jitter accepts any value.
    snap_check_range(i32(state.event_source), 0, i32(EventSource::end_of_frame));
    snap_check_range(state.line_counter, 0, 0xFFFF);
    for (const i32 time : {state.acia_next, state.vbl_next, state.hbl_next, state.line_next}) {
        snap_check_time(time);
    }
    return [state] { scheduler = state; };
}

}  // namespace mirvo
