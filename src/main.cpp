// Puts the desktop behind the host interfaces and runs the program.
#include <QApplication>
#include <csignal>

#include "app/lifecycle.h"
#include "desktop/display.h"
#include "desktop/input_devices.h"
#include "desktop/message_boxes.h"
#include "desktop/sdl_sound.h"
#include "desktop/system.h"
#include "ui/main_window.h"
#include "ui/theme.h"

int main(int argc, char** argv) {
    using namespace mirvo;
    const std::vector<std::string> arguments(argv + 1, argv + argc);

    // The ST's mouse needs the pointer to be put back all the time, which Wayland does not allow.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // A file that hits the size limit is a write error to report, not a reason to die.
    std::signal(SIGXFSZ, SIG_IGN);

    const QApplication application(argc, argv);
    apply_theme();

    auto* display = new DesktopDisplay;
    MainWindow window(display);
    DesktopClock clock;
    DesktopInput input(window);
    SdlSound sound;
    DesktopBoxes boxes(window);
    DesktopSystem system;
    host = {&clock, display, &input, &sound, &boxes, &window, &system};

    window.after_pump = [&] {
        input.next_pass();
        sound.set_focused(window.isActiveWindow());
    };
    const auto quit_signals = watch_quit_signals([&] { window.request_quit(); });
    return app_main(arguments);
}
