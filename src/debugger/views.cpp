/*
 * Builds the rows of the debugger's register, disassembly and memory panes, and turns keys, clicks
 * and typed digits into changes to the shared `debugger_views`. Input handlers return a `Changed`
 * value that tells the caller what to redraw, while the view functions build their text afresh
 * from the processor and memory. `show_disassembly_at` sets the start and end of the disassembly
 * together, and `anchor_on_pc` relies on that pair to decide whether the PC is in view.
 */
#include "debugger/views.h"

#include <utility>

#include "cpu/core/breakpoints.h"
#include "cpu/core/cpu.h"
#include "debugger/disassembler.h"
#include "support/text.h"

namespace mirvo {
namespace {

constexpr int bytes_per_row = 8;
constexpr int bytes_per_page = bytes_per_row * view_rows;
constexpr int columns_per_byte = 3;

DebuggerViews& views = debugger_views;

// Compared as signed, a view that has been scrolled back past 0 still lies before it.
bool before(u32 a, u32 b) { return i32(a) < i32(b); }

// Memory is big-endian, so the even address has the high byte of the word.
u8 read_byte(u32 address) { return byte_of(cpu_read_word(address), bit(address, 0) ? 0 : 1); }

u32 address_after(u32 address, int instructions) {
    while (instructions-- > 0) address = disasm_line_at(address).next_address;
    return address;
}

// Instructions differ in length, so this tries ever earlier starts until one leads exactly to `address`.
u32 address_before(u32 address) {
    for (i32 distance = 2; distance <= 40; distance += 2) {
        u32 last = 0;
        u32 next = address - distance;
        // Decodes forward until `address` is reached or passed; passing it rules this start out,
        // and a longer distance is tried. The nearest start that fits wins: a two-byte instruction
        // just before `address` is found at distance 2. The signed difference keeps the test right
        // when addresses wrap past 0.
        while (i32(next - address) < 0) {
            last = next;
            next = address_after(last, 1);
        }
        if (next == address) return last;
    }
    // No start within 40 bytes fits, so the view still moves, by the shortest instruction length.
    return address - 2;
}

Changed disassembly_key(ViewKey key) {
    u32 start = views.disasm_view_start;
    const int rows = key == ViewKey::page_up || key == ViewKey::page_down ? view_rows : 1;
    // Moves the view just when the PC lies outside it.
    if (key == ViewKey::home) anchor_on_pc();
    if (key == ViewKey::down || key == ViewKey::page_down) show_disassembly_at(address_after(start, rows));
    if (key == ViewKey::up || key == ViewKey::page_up) {
        for (int row = 0; row < rows; ++row) start = address_before(start);
        show_disassembly_at(start);
    }
    return Changed::disassembly;
}

// The view follows by as much when the cursor leaves it.
Changed move_cursor(int bytes, int scroll) {
    views.memory_cursor += bytes;
    // The sign of `scroll` says which edge can have been crossed. Moving right from the page's
    // last byte puts the cursor at start + `bytes_per_page`, so the start moves on by 1.
    const bool left_view = scroll < 0
                               ? before(views.memory_cursor, views.memory_view_start)
                               : !before(views.memory_cursor, views.memory_view_start + bytes_per_page);
    if (!left_view) return Changed::caret;
    views.memory_view_start += scroll;
    return Changed::memory;
}

// Cursor and view move together, so the caret stays in its place on the screen.
Changed turn_page(int bytes) {
    views.memory_cursor += bytes;
    views.memory_view_start += bytes;
    return Changed::memory;
}

Changed memory_key(ViewKey key) {
    if (key == ViewKey::home) return Changed::nothing;
    // Any movement returns the caret to a high digit. Left from a low digit therefore moves by 0
    // bytes, to the high digit of the same byte.
    const bool low_nibble = std::exchange(views.memory_low_nibble, false);
    switch (key) {
    case ViewKey::left: return move_cursor(low_nibble ? 0 : -1, -1);
    case ViewKey::right: return move_cursor(1, 1);
    case ViewKey::up: return move_cursor(-bytes_per_row, -bytes_per_row);
    case ViewKey::down: return move_cursor(bytes_per_row, bytes_per_row);
    case ViewKey::page_up: return turn_page(-bytes_per_page);
    case ViewKey::page_down: return turn_page(bytes_per_page);
    default: return Changed::caret;
    }
}

// Five items; the first is a byte if the address is odd.
std::string memory_at(u32 address) {
    std::string items;
    // `(address | 1) + 1` is the next even address: $1001 and $1000 both lead to $1002, so the
    // items after the first are whole words.
    for (int item = 0; item < 5; ++item, address = (address | 1) + 1) {
        items += bit(address, 0) ? text(" %02X", read_byte(address)) : text(" %04X", cpu_read_word(address));
    }
    return items;
}

ViewRow register_row(const std::string& left, const std::string& middle, const std::string& right = {}) {
    return {text("%-13s%-12s%s", left.c_str(), middle.c_str(), right.c_str())};
}

ViewRow flags_and_pc() {
    ViewRow row = register_row("   TSXNZVC", text("PC %08X", cpu.pc));
    // The letters start after three spaces. Bit n of `dimmed_columns` dims column n, so an SR of
    // 0x2000 leaves just the S in column 4 bright.
    int column = 3;
    for (const unsigned flag : {15, 13, 4, 3, 2, 1, 0}) {
        row.dimmed_columns |= u64{!bit(cpu.sr, flag)} << column++;
    }
    return row;
}

u32 video_counter() {
    u32 counter = 0;
    // The counter's bytes are in the low halves of three words: the lowest at $FF8208, the highest
    // at $FF8204.
    for (unsigned byte = 0; byte < 3; ++byte) set_byte(counter, byte, u8(cpu_read_word(0xFF8208 - 2 * byte)));
    return counter;
}

}  // namespace

std::vector<ViewRow> register_view() {
    std::vector<ViewRow> rows;
    rows.reserve(register_rows);
    for (unsigned n = 0; n < 8; ++n) {
        rows.push_back(
            register_row(text("D%u %08X", n, cpu.d(n)), text("A%u %08X", n, cpu.a(n)), memory_at(cpu.a(n))));
    }
    rows.push_back(register_row(text("SR %04X", cpu.sr), text("A7'%08X", cpu.asp), memory_at(cpu.asp)));
    rows.push_back(flags_and_pc());
    rows.push_back(register_row("", text("CS %08X", cpu.odometer)));
    rows.push_back(register_row("", text("Video:%06X", video_counter())));
    return rows;
}

std::vector<ViewRow> disassembly_view() {
    std::vector<ViewRow> rows(view_rows);
    u32 address = views.disasm_view_start;
    for (ViewRow& row : rows) {
        const DisassembledLine line = disasm_line_at(address);
        // The mask applies to the printed address alone; the PC and the breakpoints are compared
        // with the full one.
        row = {text("%06X  %s", address & address_mask, line.text.c_str()), address == cpu.pc,
               breakpoint_list.contains(address)};
        address = line.next_address;
    }
    return rows;
}

std::vector<ViewRow> memory_view() {
    std::vector<ViewRow> rows(view_rows);
    u32 address = views.memory_view_start;
    for (ViewRow& row : rows) {
        row.text = text("%06X  ", address & address_mask);
        std::string characters = " ";
        for (int column = 0; column < bytes_per_row; ++column, ++address) {
            row.text += text("%02X ", read_byte(address));
            // Read again: a chip's register may answer the second read differently, and the column shows it.
            const u8 byte = read_byte(address);
            characters += byte < 0x20 || byte >= 0x80 ? '.' : char(byte);
        }
        row.text += characters;
    }
    return rows;
}

Cell memory_caret() {
    const auto offset = i32(views.memory_cursor - views.memory_view_start);
    // A byte takes two digits and a space. Offset 10 with the low digit selected is row 1, at
    // `address_columns` + 7.
    return {address_columns + columns_per_byte * (offset % bytes_per_row) + views.memory_low_nibble,
            offset / bytes_per_row};
}

Changed view_key(ViewKey key) {
    return views.focus == DebuggerFocus::memory ? memory_key(key) : disassembly_key(key);
}

// The code may have changed too.
Changed enter_hex_digit(u8 digit) {
    if (views.focus != DebuggerFocus::memory) return Changed::nothing;
    const u8 old = read_byte(views.memory_cursor);
    // Replaces one digit and keeps the other: A typed on the high digit of 0x3C writes 0xAC, and a
    // 5 after it writes 0xA5. The cursor moves on after the low digit.
    cpu_write_byte(views.memory_cursor,
                   views.memory_low_nibble ? (old & 0xF0) | digit : digit << 4 | (old & 0x0F));
    if (views.memory_low_nibble) ++views.memory_cursor;
    views.memory_low_nibble = !views.memory_low_nibble;
    return Changed::memory_and_disassembly;
}

void toggle_view_focus() {
    views.focus = views.focus == DebuggerFocus::memory ? DebuggerFocus::disassembly : DebuggerFocus::memory;
}

void show_disassembly_at(u32 address) {
    views.disasm_view_start = address;
    // The end is exclusive, the address just after the last row's instruction.
    views.disasm_view_end = address_after(address, view_rows);
}

void show_memory_at(u32 address) { views.memory_cursor = views.memory_view_start = address; }

void anchor_on_pc() {
    if (before(cpu.pc, views.disasm_view_start) || !before(cpu.pc, views.disasm_view_end)) {
        show_disassembly_at(cpu.pc);
    }
}

Changed click_disassembly(Cell cell) {
    if (cell.column < address_columns) {
        // Rows have no fixed length in bytes, so the clicked address is found by decoding down
        // from the top.
        breakpoint_list.toggle(address_after(views.disasm_view_start, cell.row));
    }
    // The exchange takes the focus and yields the previous holder. If the focus has moved, the
    // other pane must be redrawn too.
    return std::exchange(views.focus, DebuggerFocus::disassembly) == DebuggerFocus::disassembly
               ? Changed::disassembly
               : Changed::everything;
}

Changed click_memory(Cell cell) {
    const int column = cell.column - address_columns;
    if (column >= 0 && column < bytes_per_row * columns_per_byte && cell.row >= 0 && cell.row < view_rows) {
        // The division gives the space after a byte to that byte: columns 6 to 8 all select byte
        // 2.
        views.memory_cursor = views.memory_view_start + cell.row * bytes_per_row + column / columns_per_byte;
    }
    return std::exchange(views.focus, DebuggerFocus::memory) == DebuggerFocus::memory ? Changed::memory
                                                                                      : Changed::everything;
}

}  // namespace mirvo
