// The debugger: registers, disassembly, memory, breakpoints and the floppy controller.
#pragma once

#include <QListWidget>

#include "ui/text_view.h"
#include "ui/widgets.h"

namespace mirvo {

// Receives keys in event(), lets handle_key() act on them, and copies the resulting state into its
// widgets through redraw() or refresh(). The widgets are created with the members, before the
// constructor's body arranges them in layouts, and Qt then deletes them with the page.
class DebuggerPage : public QWidget {
public:
    DebuggerPage();

private:
    QLayout* break_on_event_boxes();
    QLayout* floppy_fields();

    bool event(QEvent* event) override;
    // Empty if the key has no use here, which is not the same as Changed::nothing: that one stops
    // the key from going further.
    std::optional<Changed> handle_key(int key);
    std::function<void(Cell)> then_redraw(Changed (*click)(Cell));
    void redraw(Changed changed);
    void refresh();
    void show_breakpoints();

    TextView* registers_ = new TextView(register_columns, register_rows);
    TextView* disassembly_ = new TextView(disassembly_columns, view_rows);
    TextView* memory_ = new TextView(memory_columns, view_rows);
    QLabel* disassembly_title_ = label("  Disassemlbly :  ");
    QLabel* memory_title_ = label("  Memory Dump :  ");
    QListWidget* breakpoints_ = new QListWidget;

    ValueLabel* track_ = new ValueLabel;
    ValueLabel* sector_ = new ValueLabel;
    ValueLabel* data_ = new ValueLabel;
    ValueLabel* direction_ = new ValueLabel;
    ValueLabel* address_ = new ValueLabel;
    ValueLabel* enabled_ = new ValueLabel;
    ValueLabel* block_size_ = new ValueLabel;
};

}  // namespace mirvo
