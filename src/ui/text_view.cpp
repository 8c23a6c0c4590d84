/*
 * Paints rows of text in fixed 8x16 cells and turns mouse positions back into cells for the
 * callbacks. show_rows() and show_caret() store what to show and request a repaint; paintEvent()
 * draws from that stored state. A timer flips the caret and repaints just its cell.
 */
#include "ui/text_view.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ui/theme.h"

namespace mirvo {
namespace {

QRect rectangle_of(Cell cell) {
    return {QPoint(cell.column * TextView::cell_size.width(), cell.row * TextView::cell_size.height()),
            TextView::cell_size};
}

// Rounds down instead of towards zero, so x = -3 gives column -1 and not 0. A drag can leave the
// widget, so callers may receive cells outside the grid.
Cell cell_at(QPointF position) {
    return {int(std::floor(position.x() / TextView::cell_size.width())),
            int(std::floor(position.y() / TextView::cell_size.height()))};
}

QFont largest_font_that_fits() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Tries 16 pixels down to 7 and stops at the first size that fits; if none does, 7 remains.
    // One letter can stand for the width of all, the font being fixed-pitch.
    for (int pixels = TextView::cell_size.height(); pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance('W') <= TextView::cell_size.width() &&
            metrics.height() <= TextView::cell_size.height()) {
            break;
        }
    }
    return font;
}

void draw_row(QPainter& painter, const ViewRow& line, int number) {
    const QRect start = rectangle_of({0, number});
    if (line.at_pc) {
        painter.fillRect(0, start.top(), painter.device()->width(), start.height(), selection_colour);
    }
    for (int column = 0; column < std::ssize(line.text); ++column) {
        // Bit 0 belongs to column 0. Columns from 64 on have no bit, and the test keeps the shift
        // within range.
        const bool dimmed = column < 64 && (line.dimmed_columns >> column & 1) != 0;
        painter.setPen(line.at_pc ? Qt::white : dimmed ? dim_colour : text_colour);
        painter.drawText(rectangle_of({column, number}), Qt::AlignCenter | Qt::TextDontClip,
                         QString(QLatin1Char(line.text[column])));
    }
    if (!line.breakpoint) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    // The dot lies over columns 6 and 7 (pixels 48 to 63) and is painted last, on top of their
    // text.
    painter.drawEllipse(51, start.top() + 2, 10, 10);
}

}  // namespace

TextView::TextView(int columns, int rows) {
    setFixedSize(columns * cell_size.width(), rows * cell_size.height());
    connect(&blink_, &QTimer::timeout, this, [this] {
        caret_lit_ = !caret_lit_;
        if (caret_) update(rectangle_of(*caret_));
    });
}

void TextView::show_rows(std::vector<ViewRow> rows, std::optional<Cell> caret) {
    rows_ = std::move(rows);
    show_caret(caret);
}

void TextView::show_caret(std::optional<Cell> caret) {
    caret_ = caret;
    caret_lit_ = true;
    // Restarting the timer keeps the caret lit for a full 600 ms after each move.
    if (caret_) blink_.start(600);
    update();
}

void TextView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(largest_font_that_fits());
    // Only rows touching the exposed area are drawn. The size is cast before subtracting, so an
    // empty view gives -1 and the loop does not run.
    const int last = std::min(cell_at(event->rect().bottomLeft()).row, int(rows_.size()) - 1);
    for (int number = cell_at(event->rect().topLeft()).row; number <= last; ++number) {
        draw_row(painter, rows_[number], number);
    }
    if (caret_ && caret_lit_) {
        painter.fillRect(QRect(rectangle_of(*caret_).topLeft() + QPoint(0, 1), QSize(2, 14)), Qt::white);
    }
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (on_click && event->button() == Qt::LeftButton) on_click(cell_at(event->position()));
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    // A move event carries no single button, so the set of held buttons is tested.
    if (on_drag && event->buttons().testFlag(Qt::LeftButton)) on_drag(cell_at(event->position()));
}

}  // namespace mirvo
