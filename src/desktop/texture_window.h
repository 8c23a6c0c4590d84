// Shows a picture as an OpenGL texture.
//
// It is a native window of its own, so that the rest of the program never has to be composed by OpenGL.
#pragma once

#include <QOpenGLContext>
#include <QOpenGLTexture>
#include <QOpenGLTextureBlitter>
#include <QWindow>
#include <memory>

#include "host/host.h"

namespace mirvo {

class TextureWindow : public QWindow {
public:
    /// Whether an OpenGL context that can draw the picture is to be had.
    static bool is_supported();

    explicit TextureWindow(bool wait_for_refresh);

    void draw(const Picture& picture, const QRect& target);

private:
    bool event(QEvent* event) override;

    QOpenGLContext context_;
    QOpenGLTextureBlitter blitter_;
    std::unique_ptr<QOpenGLTexture> texture_;
};

}  // namespace mirvo
