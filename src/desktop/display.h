// The widget that shows the ST's picture, and through its window the program's hold on the screen.
#pragma once

#include <QWidget>
#include <optional>

#include "host/pacer.h"

namespace mirvo {

class TextureWindow;

class DesktopDisplay : public QWidget, public Display {
public:
    DesktopDisplay();

    std::vector<Screen> screens() override;
    bool textures_usable() override;
    void open(const DisplayMode& mode) override;
    void close() override;
    void present(const Picture& picture) override;
    void wait_for_vertical_blanks(int count) override;

private:
    void paintEvent(QPaintEvent* event) override;
    void present_texture();
    QRect target() const;

    DisplayMode mode_;
    Picture picture_;
    Pacer refreshes_;
    std::optional<bool> textures_usable_;
    // Made on first use, because loading OpenGL costs more time and memory than all the rest.
    TextureWindow* texture_window_ = nullptr;
    QWidget* texture_container_ = nullptr;
};

}  // namespace mirvo
