/*
 * Turns keys and clicks into debugger actions and redraws what they changed. A key enters at
 * event(), goes through handle_key() and comes back as a Changed value, which redraw() maps to the
 * views to refill; a click takes a similar way through then_redraw(). What is drawn comes from
 * shared debugger, breakpoint and floppy controller state, so the widgets are only copies and go
 * stale until the next redraw. An empty Changed means that the key has no use here and is left to
 * QWidget.
 */
#include "ui/debugger_page.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <map>

#include "app/menu.h"
#include "cpu/core/breakpoints.h"
#include "debugger/stepping.h"
#include "floppy/fdc.h"
#include "machine/scheduler.h"
#include "support/text.h"
#include "ui/number_dialog.h"

namespace mirvo {
namespace {

QLayout* titled(QLabel* title, QWidget* view) { return column({row({title, Stretch{}}), view}); }

void mark_title(QLabel* title, bool focused) {
    title->setStyleSheet(focused ? "background: rgb(255, 50, 63)" : "");
}

std::optional<ViewKey> view_key_of(int key) {
    static const std::map<int, ViewKey> keys{
        {Qt::Key_Up, ViewKey::up},           {Qt::Key_Down, ViewKey::down},
        {Qt::Key_Left, ViewKey::left},       {Qt::Key_Right, ViewKey::right},
        {Qt::Key_PageUp, ViewKey::page_up},  {Qt::Key_PageDown, ViewKey::page_down},
        {Qt::Key_Backspace, ViewKey::erase}, {Qt::Key_Delete, ViewKey::erase},
        {Qt::Key_Home, ViewKey::home}};
    const auto found = keys.find(key);
    return found == keys.end() ? std::nullopt : std::optional(found->second);
}

// Gives the value of a hex digit key: Key_C lies two past Key_A, so it yields 2 + 10 = 12. Qt
// reports the same key code for a letter with or without Shift, so one range is enough.
std::optional<u8> hex_digit_of(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key - Qt::Key_0;
    if (key >= Qt::Key_A && key <= Qt::Key_F) return key - Qt::Key_A + 10;
    return {};
}

// Acts on the value, if there is one.
template <typename Value, typename Act>
void with(const std::optional<Value>& value, const Act& act) {
    if (value) act(*value);
}

}  // namespace

DebuggerPage::DebuggerPage() {
    QFont fixed_pitch = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed_pitch.setPixelSize(font().pixelSize());
    breakpoints_->setFont(fixed_pitch);
    // Takes the height of the registers beside it, so that the two line up.
    breakpoints_->setFixedSize(92, registers_->height());
    breakpoints_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A click in the list would otherwise take the keyboard away from the page, which handles the
    // keys itself.
    breakpoints_->setFocusPolicy(Qt::NoFocus);
    disassembly_->on_click = then_redraw(click_disassembly);
    // One handler serves both, so dragging acts on a cell just as a click on it would.
    memory_->on_click = memory_->on_drag = then_redraw(click_memory);

    QBoxLayout* upper = row({titled(label("  Registers :  "), registers_),
                             titled(label("  Breakpoints :  "), breakpoints_), break_on_event_boxes()});
    upper->addLayout(indented(floppy_fields()), 1);
    setLayout(column({
        upper,
        Stretch{},
        row({titled(disassembly_title_, disassembly_), Stretch{}, titled(memory_title_, memory_)}),
    }));
    setFocusPolicy(Qt::StrongFocus);
    // Precedes refresh(), so that the first drawing already shows where this has put the
    // disassembly.
    anchor_on_pc();
    refresh();
}

QLayout* DebuggerPage::break_on_event_boxes() {
    using enum EventSource;
    QBoxLayout* boxes = column({label("Break on Irq :")});
    // Only the first entry names std::pair. The element type of the list is deduced from it, and
    // the plain braces after it are converted to that type.
    for (const auto& [caption, source] : {std::pair{"Timer A", timer_a},
                                          {"Timer B", line_or_timer_b},
                                          {"Timer C", timer_c},
                                          {"Timer D", timer_d},
                                          {"VBL", vbl},
                                          {"HBL", hbl},
                                          {"ACIA", acia},
                                          {"FDC", floppy}}) {
        // The source's own number picks the flag, so the captions can be reordered without
        // touching break_on_event.
        QCheckBox* box =
            check_box(caption, break_conditions.break_on_event[int(source)], [this] { refresh(); });
        box->setFocusPolicy(Qt::NoFocus);
        boxes->addWidget(box);
    }
    boxes->addStretch();
    return boxes;
}

QLayout* DebuggerPage::floppy_fields() {
    return fields({{"WD1772 :", nullptr},
                   {"Track :", track_},
                   {"Sector :", sector_},
                   {"Data :", data_},
                   {"Command :", label()},
                   {"DMA :", nullptr},
                   {"Direction :", direction_},
                   {"Address :", address_},
                   {"Enabled :", enabled_},
                   {"Block Size :", block_size_}});
}

// Not keyPressEvent(), which Tab never reaches. Tab alone does nothing, so that the keys stay with the page.
bool DebuggerPage::event(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::event(event);
    const auto& press = static_cast<const QKeyEvent&>(*event);
    // Starts as "handled, nothing to draw", which is the outcome for Tab without Ctrl.
    std::optional<Changed> changed = Changed::nothing;
    if (press.key() == Qt::Key_Tab || press.key() == Qt::Key_Backtab) {
        if (press.modifiers().testFlag(Qt::ControlModifier)) {
            toggle_view_focus();
            setFocus();
            changed = Changed::everything;
        }
    } else {
        changed = handle_key(press.key());
    }
    if (!changed) return QWidget::event(event);
    // The action may have left the page hidden, and then there is nothing to draw. The key still
    // counts as handled.
    if (isVisible()) redraw(*changed);
    return true;
}

// The commands report Changed::everything even if their dialog was cancelled, which costs no more
// than a redraw. G, M and T lie outside A to F, so they never compete with the hex digits tried at
// the end.
std::optional<Changed> DebuggerPage::handle_key(int key) {
    switch (key) {
    case Qt::Key_G: with(ask_address(this), show_disassembly_at); break;
    case Qt::Key_M: with(ask_address(this), show_memory_at); break;
    case Qt::Key_T: with(ask_nop_count(this), menu_debug_run_nops); break;
    case Qt::Key_F5: menu_debug_run(); break;
    case Qt::Key_F6: menu_debug_step(); break;
    case Qt::Key_F7: menu_debug_step_over(); break;
    case Qt::Key_F8: menu_debug_skip(); break;
    default:
        if (const std::optional<ViewKey> view = view_key_of(key)) return view_key(*view);
        if (const std::optional<u8> digit = hex_digit_of(key)) return enter_hex_digit(*digit);
        return {};
    }
    return Changed::everything;
}

void DebuggerPage::redraw(Changed changed) {
    switch (changed) {
    case Changed::nothing: break;
    case Changed::caret: memory_->show_caret(memory_caret()); break;
    case Changed::disassembly:
        disassembly_->show_rows(disassembly_view());
        // The list is refilled along with the disassembly, so that the two agree about the
        // breakpoints.
        show_breakpoints();
        break;
    // New memory contents can alter the instructions shown as well, so this draws the disassembly
    // and goes on into the memory case.
    case Changed::memory_and_disassembly: disassembly_->show_rows(disassembly_view()); [[fallthrough]];
    case Changed::memory: memory_->show_rows(memory_view(), memory_caret()); break;
    case Changed::everything: refresh(); break;
    }
}

// Wraps a plain click function: it runs first, its result chooses what to redraw, and the keyboard
// then returns to the page. The wrapper holds `this`, so it must not be called after the page is
// gone.
std::function<void(Cell)> DebuggerPage::then_redraw(Changed (*click)(Cell)) {
    return [this, click](Cell cell) {
        redraw(click(cell));
        setFocus();
    };
}

void DebuggerPage::refresh() {
    mark_title(disassembly_title_, debugger_views.focus == DebuggerFocus::disassembly);
    mark_title(memory_title_, debugger_views.focus == DebuggerFocus::memory);
    registers_->show_rows(register_view());
    disassembly_->show_rows(disassembly_view());
    memory_->show_rows(memory_view(), memory_caret());
    show_breakpoints();

    track_->set(std::to_string(fdc.track));
    sector_->set(std::to_string(fdc.sector));
    data_->set(std::to_string(fdc.data));
    direction_->set(fdc.dma_direction_write ? "Write" : "Read");
    // Padded to eight digits: 0x12FC0 shows as 00012FC0.
    address_->set(text("%08X", fdc.dma_address));
    enabled_->set(fdc.dma_disabled ? "No" : "Yes");
    block_size_->set(std::to_string(fdc.sector_count));
}

// Rebuilds the list from nothing, in the order of breakpoint_list. Addresses are padded to six
// digits, so 0x4E2 reads 0004E2.
void DebuggerPage::show_breakpoints() {
    breakpoints_->clear();
    for (const u32 address : breakpoint_list.addresses) {
        breakpoints_->addItem(QString::asprintf("%06X", address));
    }
}

}  // namespace mirvo
