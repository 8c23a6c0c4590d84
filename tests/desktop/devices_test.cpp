/*
 * Checks the desktop's keyboard, joystick and sound classes against Qt and SDL without real
 * hardware. Key events are sent straight to a window, a virtual SDL joystick stands for the
 * controller, and SDL's disk driver writes the sound to a file that is read back. The joystick's
 * movement is followed through the emulated machine to the bytes its program receives.
 */
#include <SDL.h>
#include <QKeyEvent>
#include <QWindow>

#include "desktop/input_devices.h"
#include "desktop/sdl_sound.h"
#include "harness/qt_test.h"

namespace mirvo {
namespace {

struct DesktopDevices : QtTest {
    QWidget top_level;
    DesktopInput devices{top_level};

    // The Qt key is left unknown, so the scan code alone tells which key it is. The widget must
    // have been shown first, as windowHandle() is null until there is a native window.
    void key(QEvent::Type type, quint32 native_scan_code, bool repeat = false) {
        QKeyEvent event(type, Qt::Key_unknown, {}, native_scan_code, 0, 0, {}, repeat);
        QApplication::sendEvent(top_level.windowHandle(), &event);
    }

    HostKeys poll() {
        devices.next_pass();
        devices.read_keyboard();  // each reading lets one event through
        return devices.read_keyboard();
    }
};

TEST_F(DesktopDevices, KeysGoByPositionIgnoreRepeatsAndAreReleasedWithTheFocus) {
    top_level.show();
    devices.set_acquired(true);
    key(QEvent::KeyPress, 38);
    key(QEvent::KeyPress, 111);
    // A key held down can send releases marked as repeats. This one must not let go of key 111, so
    // both stay held through two polls.
    key(QEvent::KeyRelease, 111, true);
    // The codes are translated: 38 becomes 0x1E, which is 38 - 8, but 111 becomes 0xC8, which is
    // no such difference.
    const HostKeys held = HostKeys().set(0x1E).set(0xC8);
    EXPECT_EQ(poll(), held);
    EXPECT_EQ(poll(), held);

    QFocusEvent focus_out(QEvent::FocusOut);
    QApplication::sendEvent(top_level.windowHandle(), &focus_out);
    EXPECT_TRUE(poll().none());
    devices.set_acquired(false);
}

TEST_F(DesktopDevices, AGameControllerIsReadThroughSdl) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real controller would be opened first";
    EXPECT_FALSE(devices.open_joystick());

    SDL_Joystick* stick =
        SDL_JoystickOpen(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 1, 0));
    // Two axes, one button and no hat.
    host.input = &devices;
    settings.use_joystick = true;
    top_level.show();
    boot(
        "lea RESULTS,a5; move.l #1f,ACIA_VECTOR; move.b #0x40,VR; move.b #0x40,IMRB; move.w #0x2500,sr; "
        "bra.s idle;"
        "1: move.b ACIA_DATA,(a5)+; rte");
    run_frames(2);
    SDL_JoystickSetVirtualAxis(stick, 0, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualAxis(stick, 1, SDL_JOYSTICK_AXIS_MIN);
    run_frames(3);
    // 0xFF heads a packet from joystick 1, and 9 is up (1) plus right (8). Both axes moved before
    // the frames ran, so one packet carries them and the third byte stays 0.
    EXPECT_THAT(ram_bytes(results, 3), ElementsAre(0xFF, 0x09, 0)) << "joystick 1 is up and right";
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    EXPECT_TRUE(devices.read_joystick().fire);

    devices.set_acquired(false);
    // The joystick is closed while SDL is still running, since SDL_Quit ends the subsystem it
    // belongs to.
    devices.close_joystick();
    SDL_Quit();
}

struct SdlOutput : SandboxTest {
    /// What SDL gets of `samples`, apart from silence, while the ring turns twice.
    static std::vector<i16> played(const std::vector<i16>& samples, bool focused,
                                   bool audible_without_focus) {
        // SDL reads both variables when it opens the sound, so they must be set before the device
        // is.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "played.raw", 1);
        SdlSound device;
        require(device.open(audible_without_focus), "SDL has no disk driver.");
        device.set_focused(focused);
        device.restart();
        // The samples end exactly where the ring does. Turning it twice shows any sample that is
        // played again.
        device.write(SoundDevice::ring_samples - samples.size(), samples);
        // The cursor's advance is counted modulo the ring, so a whole turn between two looks would
        // count as nothing. The wait is therefore only a millisecond.
        for (std::size_t passed = 0, last = 0; passed < 2 * SoundDevice::ring_samples; SDL_Delay(1)) {
            const std::size_t cursor = device.play_cursor();
            passed += (cursor - std::exchange(last, cursor)) % SoundDevice::ring_samples;
        }
        // The device is closed before the file is read, so that the driver has finished writing
        // it.
        device.close();

        const Bytes file = contents_of("played.raw");
        std::vector<i16> audible;
        for (std::size_t at = 0; at < file.size(); at += 2) {
            // Silence is dropped by value, so a 0 among the samples would be lost too and the
            // tests must not use one.
            if (le16(file, at) != 0) audible.push_back(i16(le16(file, at)));
        }
        return audible;
    }
};

TEST_F(SdlOutput, EachSampleIsPlayedOnceAndOnlyWithTheFocusUnlessAskedOtherwise) {
    // The two extremes would show any scaling or clipping.
    const std::vector<i16> samples{1, -2, 32767, -32768, 500};
    EXPECT_EQ(played(samples, true, false), samples);
    EXPECT_EQ(played(samples, false, true), samples);
    EXPECT_THAT(played(samples, false, false), IsEmpty());
}

}  // namespace
}  // namespace mirvo
