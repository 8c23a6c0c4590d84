/*
 * Shows the ST's picture in one of two ways, chosen for each picture by as_texture: painted by
 * paintEvent(), or drawn by a TextureWindow embedded as a child. open() must come before
 * present(), because the mode it stores supplies the scale, the texture window's swap setting and
 * the length of a blank. present() keeps the picture, so that a later paint event can draw it
 * again. Both ways take their position from target().
 */
#include "desktop/display.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "desktop/texture_window.h"

namespace mirvo {
namespace {

// The desktop's mode is never changed. The ST's own rates are kept by the clock instead.
std::vector<int> refresh_rates_of(const QScreen& screen) {
    // The screen's own rate leads, and 60 and 50 follow only where they are lower: 144 Hz gives
    // {144, 60, 50}, 50 Hz just {50}.
    std::vector<int> rates{std::max(qRound(screen.refreshRate()), 1)};
    for (const int rate : {60, 50}) {
        if (rate < rates.front()) rates.push_back(rate);
    }
    return rates;
}

}  // namespace

DesktopDisplay::DesktopDisplay() { setAttribute(Qt::WA_OpaquePaintEvent); }

std::vector<Screen> DesktopDisplay::screens() {
    std::vector<Screen> found;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QString description =
            QStringList{screen->manufacturer(), screen->model(), screen->name()}.join(' ');
        // Qt reports sizes in logical pixels: 1280 by 720 at a ratio of 1.5 is 1920 by 1080.
        const QSize pixels = screen->size() * screen->devicePixelRatio();
        found.push_back({description.simplified().toStdString(), pixels.width(), pixels.height(),
                         refresh_rates_of(*screen)});
    }
    return found;
}

bool DesktopDisplay::textures_usable() {
    if (!textures_usable_) textures_usable_ = TextureWindow::is_supported();
    return *textures_usable_;
}

void DesktopDisplay::open(const DisplayMode& mode) {
    mode_ = mode;
    // An index for which there is no screen falls back to the primary one.
    QScreen* chosen = QGuiApplication::screens().value(mode.screen, QGuiApplication::primaryScreen());
    window()->setScreen(chosen);
    if (mode.fullscreen) {
        window()->setGeometry(chosen->geometry());
        window()->showFullScreen();
    } else {
        window()->setFixedSize(mode.width, mode.height);
        window()->move(chosen->availableGeometry().center() - window()->rect().center());
        window()->show();
    }
}

void DesktopDisplay::close() {
    picture_ = {};
    window()->hide();
}

void DesktopDisplay::present(const Picture& picture) {
    picture_ = picture;
    // Hidden for a painted picture, which the container would otherwise cover.
    if (texture_container_) texture_container_->setVisible(picture.as_texture);
    if (!isVisible()) return;
    picture.as_texture ? present_texture() : repaint();
}

void DesktopDisplay::present_texture() {
    if (!texture_container_) {
        texture_window_ = new TextureWindow(mode_.fullscreen);
        // The container takes over the texture window and is itself a child of this widget, so
        // neither is deleted by hand.
        texture_container_ = createWindowContainer(texture_window_, this);
        texture_container_->setFocusPolicy(Qt::NoFocus);
        texture_container_->show();
    }
    texture_container_->setGeometry(rect());
    texture_window_->draw(picture_, target());
}

void DesktopDisplay::wait_for_vertical_blanks(int count) {
    // Blanks are timed, not observed: 2 of them at 50 Hz make 40 ms.
    refreshes_.wait(Duration(std::chrono::seconds(count)) / mode_.refresh_rate);
}

QRect DesktopDisplay::target() const {
    // The smaller ratio lets the whole picture fit. A 640 by 400 mode in 1920 by 1080 gives min(3,
    // 2.7), so such a picture becomes 1728 by 1080, 96 from the left.
    const double scale = std::min(double(width()) / mode_.width, double(height()) / mode_.height);
    const QSize shown = QSize(picture_.shown_width, picture_.shown_height) * scale;
    return {QPoint(width() - shown.width(), height() - shown.height()) / 2, shown};
}

void DesktopDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = picture_.pixels.empty() || picture_.as_texture ? QRect() : target();
    // The constructor tells Qt that this widget paints all of itself, so whatever the picture
    // leaves free must be filled here.
    for (const QRect& margin : QRegion(rect()) - area) painter.fillRect(margin, Qt::black);
    if (area.isEmpty()) return;
    // At a scale that is no whole number, sharp sampling would turn the scan lines into stripes.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          qRound(area.height() * devicePixelRatio()) % picture_.height != 0);
    painter.drawImage(area,
                      QImage(picture_.pixels.data(), picture_.width, picture_.height, QImage::Format_RGB16));
}

}  // namespace mirvo
