// The debugger's three views as rows of text, and what keys and clicks do to them.
//
// Making the rows reads emulated memory, and reading a chip's register can change it: ask for them when
// something has happened, not whenever the window is repainted.
#pragma once

#include <string>
#include <vector>

#include "support/types.h"

namespace mirvo {

constexpr int view_rows = 16;
constexpr int address_columns = 8;
constexpr int disassembly_columns = address_columns + 44;
constexpr int memory_columns = 41;
constexpr int register_rows = 12;
constexpr int register_columns = 50;

enum class DebuggerFocus { disassembly, memory };

/// Kept while the page is closed. Addresses have 32 bits, of which the low 24 are shown and used.
struct DebuggerViews {
    DebuggerFocus focus = DebuggerFocus::disassembly;
    u32 disasm_view_start = 0;
    u32 disasm_view_end = 0;  ///< after the last row
    u32 memory_view_start = 0;
    u32 memory_cursor = 0;
    bool memory_low_nibble = false;  ///< the next digit replaces the low half of the byte
};

inline DebuggerViews debugger_views;

struct Cell {
    int column = 0;
    int row = 0;
};

struct ViewRow {
    std::string text;
    bool at_pc = false;
    bool breakpoint = false;
    u64 dimmed_columns = 0;  ///< one bit each
};

std::vector<ViewRow> register_view();
std::vector<ViewRow> disassembly_view();
std::vector<ViewRow> memory_view();

/// Where the next digit goes. It may lie outside the view.
Cell memory_caret();

enum class ViewKey { up, down, left, right, page_up, page_down, home, erase };

/// What an action has changed, so that no more rows are made, and no more memory read, than must be.
enum class Changed { nothing, caret, disassembly, memory, memory_and_disassembly, everything };

/// Acts on the view that has the focus.
Changed view_key(ViewKey key);
Changed enter_hex_digit(u8 digit);
void toggle_view_focus();

void show_disassembly_at(u32 address);
void show_memory_at(u32 address);

/// Moves the disassembly only if the PC is outside it.
void anchor_on_pc();

/// Each takes the focus. In the address column a click on the disassembly toggles a breakpoint.
Changed click_disassembly(Cell cell);
Changed click_memory(Cell cell);

}  // namespace mirvo
