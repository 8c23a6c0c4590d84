/*
 * Uploads each picture into a texture and blits it, scaled, onto a black window. The context lives
 * as long as the window, while the texture and blitter are made by the first draw() and freed when
 * the native surface goes. A later draw() then makes them anew.
 */
#include "desktop/texture_window.h"

#include <QOpenGLFunctions>

namespace mirvo {

bool TextureWindow::is_supported() {
    QOpenGLContext context;
    return context.create() && context.format().majorVersion() >= 2;
}

TextureWindow::TextureWindow(bool wait_for_refresh) {
    QSurfaceFormat wanted;
    // With an interval of 1, swapBuffers() is held to the screen's refresh; with 0 it does not
    // wait.
    wanted.setSwapInterval(wait_for_refresh ? 1 : 0);
    setSurfaceType(OpenGLSurface);
    setFormat(wanted);
    // Mouse events pass through to the window below.
    setFlag(Qt::WindowTransparentForInput);
    context_.setFormat(wanted);
    context_.create();
}

// The texture and the blitter can only be freed while their context is current, and that takes a surface.
bool TextureWindow::event(QEvent* event) {
    // This event also announces a new surface, but then there is no texture yet to free.
    if (event->type() == QEvent::PlatformSurface && texture_ && context_.makeCurrent(this)) {
        texture_.reset();
        blitter_.destroy();
    }
    return QWindow::event(event);
}

void TextureWindow::draw(const Picture& picture, const QRect& target) {
    if (!isExposed() || !context_.makeCurrent(this)) return;
    if (!texture_) {
        blitter_.create();
        texture_ = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
        // The storage keeps this size until the texture is freed, so later pictures must have the
        // same one.
        texture_->setSize(picture.width, picture.height);
        texture_->setFormat(QOpenGLTexture::RGBFormat);
        texture_->allocateStorage(QOpenGLTexture::RGB, QOpenGLTexture::UInt16_R5G6B5);
        texture_->setWrapMode(QOpenGLTexture::ClampToEdge);
    }
    const auto filter = picture.filtered ? QOpenGLTexture::Linear : QOpenGLTexture::Nearest;
    texture_->setMinMagFilters(filter, filter);
    texture_->setData(QOpenGLTexture::RGB, QOpenGLTexture::UInt16_R5G6B5, picture.pixels.data());

    QOpenGLFunctions& gl = *context_.functions();
    // The viewport counts physical pixels, whereas the target and size() in the blit are both
    // logical.
    const QSize pixels = size() * devicePixelRatio();
    gl.glViewport(0, 0, pixels.width(), pixels.height());
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    blitter_.bind();
    blitter_.blit(texture_->textureId(), QOpenGLTextureBlitter::targetTransform(target, QRect({}, size())),
                  QOpenGLTextureBlitter::OriginTopLeft);
    blitter_.release();
    context_.swapBuffers(this);
}

}  // namespace mirvo
