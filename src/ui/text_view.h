// A grid of characters, for the debugger's views. Each is drawn into its own cell, so the columns line up
// whichever fixed-pitch font the desktop has.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "debugger/views.h"

namespace mirvo {

class TextView : public QWidget {
public:
    static constexpr QSize cell_size{8, 16};

    TextView(int columns, int rows);

    void show_rows(std::vector<ViewRow> rows, std::optional<Cell> caret = {});
    void show_caret(std::optional<Cell> caret);
    const std::vector<ViewRow>& rows() const { return rows_; }

    /// The left button has gone down, or has been dragged.
    std::function<void(Cell)> on_click, on_drag;

private:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    std::vector<ViewRow> rows_;
    std::optional<Cell> caret_;
    bool caret_lit_ = true;
    QTimer blink_;
};

}  // namespace mirvo
