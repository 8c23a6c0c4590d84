/*
 * Checks how queued key events are spread over the polls of a pass, and how the pacer keeps a
 * steady beat on the in-memory clock.
 */
#include "harness/machine_test.h"
#include "host/pacer.h"

namespace mirvo {
namespace {

using namespace std::chrono_literals;

std::string polled(KeyEvents& events, int polls) {
    std::string seen;
    while (polls-- > 0) {
        const HostKeys keys = events.poll();
        for (const char key : {'a', 'b'}) seen += keys[key] ? key : '-';
        seen += ' ';
    }
    events.next_pass();
    return seen;
}

TEST(KeyEvents, TapsBetweenTwoPollsAreSeenInOrderAndLastOutThePass) {
    KeyEvents events;
    for (const auto& [key, down] : {std::pair{'b', true}, {'a', true}, {'a', false}, {'b', false}}) {
        events.push(key, down);
    }
    // The key a stays down to the end of the pass in which it was pressed; its release waits for
    // the next.
    EXPECT_EQ(polled(events, 3), "-b ab ab ");
    EXPECT_EQ(polled(events, 3), "-b -- -- ");
}

TEST(KeyEvents, LosingTheFocusReleasesEverything) {
    KeyEvents events;
    events.push('a', true);
    events.push('b', true);
    events.release_all();
    EXPECT_EQ(polled(events, 2), "a- ab ");
    EXPECT_EQ(polled(events, 2), "-b -- ");
}

TEST(Pacer, MakesUpShortDelaysButNotLongOnes) {
    MemoryHost memory;
    Pacer pacer;
    // After 30 ms of work the second wait ends late, at 50, and the third is shortened to end at
    // 60, on the old beat. After 500 ms the beat starts afresh: 560 + 20 = 580.
    for (const auto& [work, end] :
         {std::pair{0ms, 20ms}, {30ms, 50ms}, {5ms, 60ms}, {500ms, 580ms}, {0ms, 600ms}}) {
        memory.clock.time += work;
        pacer.wait(20ms);
        EXPECT_EQ(memory.clock.time, end);
    }
}

}  // namespace
}  // namespace mirvo
