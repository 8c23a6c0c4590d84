/*
 * Drives the emulated keyboard controller from both of its sides: command bytes poked into the
 * ACIA data register, and keys, mouse and joystick set on the in-memory host. Replies and reports
 * end up in one queue, which the helpers empty after each step, so that a check sees the bytes of
 * that step alone. Two tests let frames run instead, to bring the bytes out through the ACIA at
 * its own pace.
 */
#include "input/ikbd.h"
#include "board/mfp.h"
#include "harness/machine_test.h"
#include "input/acia.h"
#include "input/host_input.h"

namespace mirvo {
namespace {

using namespace std::chrono;

struct Ikbd : MachineTest {
    MemoryInput& devices = MemoryHost::input;

    Ikbd() { boot(); }

    static Bytes drained() {
        Bytes bytes;
        while (ikbd_fifo_not_empty()) bytes.push_back(ikbd_fifo_pop());
        return bytes;
    }
    static Bytes reply_to(const Bytes& command) {
        for (const u8 byte : command) poke(0xFFFC02, byte);
        return drained();
    }
    static Bytes polled() {
        input_poll_joystick();
        ikbd_poll_host_input();
        return drained();
    }
};

TEST_F(Ikbd, AProgramResetsItAndReadsItsClockByInterrupt) {
    clock.calendar = sys_days{2003y / December / 31} + 23h + 59min + 8s;
    boot(R"(move.l #1f,ACIA_VECTOR; move.b #0x40,VR; move.b #0x40,IMRB; lea RESULTS,a5
            move.b #0x80,ACIA_DATA; move.b #1,ACIA_DATA; move.b #0x1c,ACIA_DATA; move.w #0x2500,sr; bra.s idle
         1: move.b ACIA_STATUS,d0; move.b GPIP,d1; move.b ACIA_DATA,(a5)+; move.b ACIA_STATUS,d2; move.b GPIP,d3; rte)");
    run_frames(1);
    // 0xF0 answers the reset and 0xFC heads the clock packet, which holds 2003-12-31 23:59:08 as
    // BCD. The last 0 shows that no further byte was stored.
    EXPECT_THAT(ram_bytes(results, 9), ElementsAre(0xF0, 0xFC, 0x03, 0x12, 0x31, 0x23, 0x59, 0x08, 0));
    // Before the data is read the status shows interrupt, transmitter empty and receiver full,
    // with GPIP bit 4 low; the read ends the interrupt and raises the bit.
    EXPECT_THAT((Bytes{u8(cpu.d(0)), u8(cpu.d(1) & 0x10), u8(cpu.d(2)), u8(cpu.d(3) & 0x10)}),
                ElementsAre(0x83, 0, 0x02, 0x10));
}

TEST_F(Ikbd, CommandsThatItDoesNotCarryOutRunNoneOfTheirParametersAsCommands) {
    // The parameters are command codes themselves: 0x12 would switch the mouse off, and 0x16, 0x1C
    // or 0x0D would bring a reply. The third parameter of 0x20 counts the data bytes that follow,
    // so with 0 the command ends there.
    for (const Bytes& command :
         {Bytes{0x1B, 0x03, 0x12, 0x16, 0x1C, 0x0D, 0x80}, Bytes{0x17, 0x12},
          Bytes{0x19, 0x12, 0x16, 0x1C, 0x0D, 0x80, 0x01}, Bytes{0x21, 0x12, 0x0D}, Bytes{0x22, 0x16, 0x12},
          Bytes{0x20, 0x12, 0x0D, 0x03, 0x80, 0x01, 0x1C}, Bytes{0x20, 0x00, 0x00, 0x00}, Bytes{0x87}}) {
        SCOPED_TRACE(int(command[0]));
        EXPECT_THAT(reply_to(command), IsEmpty());
        EXPECT_EQ(ikbd.set.mouse_enabled, 1);
        EXPECT_THAT(reply_to({0x16}), ElementsAre(0xFD, 0, 0)) << "the next byte is a command again";
    }
    // Five data bytes are announced and one is sent, so without the reset 0x16 would be taken as
    // data.
    reply_to({0x20, 0x00, 0x00, 0x05, 0x12});
    ikbd_io_reset();
    EXPECT_THAT(reply_to({0x16}), ElementsAre(0xFD, 0, 0)) << "a reset abandons the load";
}

TEST_F(Ikbd, KeysAreSentByTheirPlaceOnTheSt) {
    settings.arrows_as_joystick = false;
    for (const auto& [key, scancode] : {std::pair<u8, u8>{0x1E, 0x1E},
                                        {0x37, 0x66},
                                        {0xC7, 0x48},
                                        {host_key::up, 0x48},
                                        {0xB7, 0x62},
                                        {0x4E, 0x4E}}) {
        devices.keys[key] = true;
        EXPECT_THAT(polled(), ElementsAre(scancode));
        devices.keys[key] = false;
        EXPECT_THAT(polled(), ElementsAre(scancode | 0x80));
    }
    devices.keys[host_key::f12] = true;
    EXPECT_THAT(polled(), IsEmpty());
    input_unacquire();
    devices.keys[0x1E] = true;
    EXPECT_THAT(polled(), IsEmpty());
}

TEST_F(Ikbd, TheArrowKeysAndTheControllerAreJoystickOne) {
    devices.keys[host_key::up] = devices.keys[host_key::left_control] = true;
    EXPECT_THAT(polled(), ElementsAre(0x1D, 0xFF, 0x81));

    devices.joystick = {.x = 600, .y = 500};
    mirvo::input.joystick_present = true;
    EXPECT_THAT(polled(), IsEmpty());
    settings.use_joystick = true;
    // 0x89 is fire, right and up: x = 600 counts as a deflection and y = 500 does not, or down (2)
    // would be set too.
    EXPECT_THAT(polled(), ElementsAre(0xFF, 0x89));

    reply_to({0x15});
    devices.joystick = {.x = -600, .y = 600};
    EXPECT_THAT(polled(), IsEmpty());
    EXPECT_THAT(reply_to({0x16}), ElementsAre(0xFD, 0, 0x87));
}

TEST_F(Ikbd, ALongMouseMoveTakesSeveralPackets) {
    devices.mouse = {.dx = 200, .dy = -300, .left = true};
    // 200 is sent as 127 + 73 and -300 as -128 - 128 - 44. 0xFA is the header 0xF8 plus 2 for the
    // left button.
    EXPECT_THAT(polled(), ElementsAre(0xFA, 127, 0x80, 0xFA, 73, 0x80, 0xFA, 0, u8(-44)));
    devices.mouse.left = false;
    EXPECT_THAT(polled(), ElementsAre(0xF8, 0, 0));
    reply_to({0x12});
    devices.mouse.dx = 5;
    EXPECT_THAT(polled(), IsEmpty());
}

TEST_F(Ikbd, AnAbsoluteMouseStaysInItsAreaAndReportsButtonChanges) {
    // The area ends at 639, 399 and the pointer starts at 288, 16. So x stops at 639 (0x27F), and
    // y goes to 10 and then to 0, not to -40.
    reply_to({0x09, 0x02, 0x7F, 0x01, 0x8F, 0x0E, 0xFF, 0x01, 0x20, 0x00, 0x10});
    devices.mouse = {.dx = 1000, .dy = -6, .right = true};
    EXPECT_THAT(polled(), IsEmpty());
    EXPECT_THAT(reply_to({0x0D}), ElementsAre(0xF7, 0x01, 0x02, 0x7F, 0x00, 0x0A));
    devices.mouse = {.dy = -50, .left = true};
    polled();
    EXPECT_THAT(reply_to({0x0D}), ElementsAre(0xF7, 0x06, 0x02, 0x7F, 0x00, 0x00));
}

TEST_F(Ikbd, APacketIsQueuedWholeOrNotAtAll) {
    // 146 clock replies of 7 bytes make 1022; a mouse packet of 3 would need 1025.
    for (int report = 0; report < 146; ++report) poke(0xFFFC02, 0x1C);
    devices.mouse.dx = 1;
    ikbd_poll_host_input();
    EXPECT_EQ(ikbd.queue.count, 1022U);
    run_frames(2);
    EXPECT_EQ(ikbd.queue.count, 1022U - 31) << "sixteen bytes leave per frame, the last with the next";
}

}  // namespace
}  // namespace mirvo
