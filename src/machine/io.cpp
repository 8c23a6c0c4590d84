/*
 * Sends each access to the I/O area to the handler of its register. One constant IoPage per chip
 * holds four tables of 256 handlers, for byte and word reads and writes, and io_page_table finds
 * the page from the address. dispatch picks the table and passes on the offset, the time stamp and
 * any value to write. Pages that are for the STE alone or that add wait states go through
 * call_guarded_register first. Within a page a later assignment replaces an earlier one, so the
 * order of the assign calls matters.
 */
#include "machine/io.h"

#include <array>

#include "board/mfp.h"
#include "board/settings.h"
#include "cpu/core/cpu.h"
#include "floppy/fdc.h"
#include "input/acia.h"
#include "input/ikbd.h"
#include "machine/blitter.h"
#include "sound/dma_sound.h"
#include "sound/ym_registers.h"
#include "video/shifter.h"

namespace mirvo {
namespace {

template <typename Value>
using Reader = Value (*)(Access);
template <typename Value>
using Writer = void (*)(Access, Value);

// The default for a free offset on a page that exists: all ones and no bus error, so 0xFF for a
// byte.
template <typename Value>
Value io_read_unmapped(Access) {
    return Value(0xFFFF);
}

template <typename Value>
void io_write_ignored(Access, Value) {}

template <typename Value>
void io_write_unmapped(Access, Value) {
    cpu_request_bus_error();
}

// The request does not leave the handler, so a value still has to be returned.
template <typename Value>
Value io_read_refused(Access) {
    cpu_request_bus_error();
    return Value(0xFFFF);
}

// Most registers are one byte wide. These let a word access reach the one in its odd or its even half.

template <Reader<u8> read>
u16 read_low_half(Access access) {
    // The register is the low byte of the word and the other half reads as ones: 0x12 comes back
    // as 0xFF12.
    return 0xFF00 | read({access.offset + 1, access.stamp});
}

template <Reader<u8> read>
u16 read_high_half(Access access) {
    // Here the register is the high byte, so 0x12 comes back as 0x12FF.
    return u16(read(access) << 8 | 0xFF);
}

template <Writer<u8> write>
void write_low_half(Access access, u16 value) {
    // The high byte of the word has no register behind it and is dropped.
    write({access.offset + 1, access.stamp}, byte_of(value, 0));
}

template <Writer<u8> write>
void write_high_half(Access access, u16 value) {
    write(access, byte_of(value, 1));
}

// Registers sit at every other address unless a step says otherwise.
struct Offsets {
    // Both ends are included: {0x01, 0x07} means 1, 3, 5 and 7.
    u32 first, last, step;

    // Left implicit so that a bare {0x0A} can stand for a single offset.
    constexpr Offsets(u32 only) : Offsets(only, only) {}
    constexpr Offsets(u32 from, u32 to, u32 by = 2) : first(from), last(to), step(by) {}
};

// The handlers of one page for one kind of access.
template <typename Handler>
struct IoRegisterTable {
    std::array<Handler, 256> handlers{};
    // Null if the accesses cost nothing extra; dispatch tests for that.
    void (*wait_states)() = nullptr;

    // Filling the whole table means that no entry is null, which call_register relies on, as it
    // does not check.
    constexpr explicit IoRegisterTable(Handler unassigned) { handlers.fill(unassigned); }

    constexpr void assign(Offsets offsets, Handler handler) {
        for (u32 offset = offsets.first; offset <= offsets.last; offset += offsets.step) {
            handlers[offset] = handler;
        }
    }
};

// Without further assignments a page reads as ones and ignores writes. Bus errors have to be asked
// for with refuse.
struct IoPage {
    bool ste_only = false;
    IoRegisterTable<Reader<u8>> read_byte{io_read_unmapped<u8>};
    IoRegisterTable<Reader<u16>> read_word{io_read_unmapped<u16>};
    IoRegisterTable<Writer<u8>> write_byte{io_write_ignored<u8>};
    IoRegisterTable<Writer<u16>> write_word{io_write_ignored<u16>};

    // A byte register at an odd offset, which a word access at the even one reaches too.
    template <Reader<u8> read>
    constexpr void odd_reader(Offsets offsets) {
        read_byte.assign(offsets, read);
        // The offsets move down by one, so {0x05, 0x09} covers the words at 0x04, 0x06 and 0x08.
        // `first` must therefore be odd, as 0 would wrap round.
        read_word.assign({offsets.first - 1, offsets.last - 1}, read_low_half<read>);
    }
    template <Writer<u8> write>
    constexpr void odd_writer(Offsets offsets) {
        write_byte.assign(offsets, write);
        write_word.assign({offsets.first - 1, offsets.last - 1}, write_low_half<write>);
    }

    // The same for one at an even offset.
    template <Reader<u8> read>
    constexpr void even_reader(Offsets offsets) {
        // Byte accesses at the odd neighbour keep their default handler.
        read_byte.assign(offsets, read);
        read_word.assign(offsets, read_high_half<read>);
    }
    template <Writer<u8> write>
    constexpr void even_writer(Offsets offsets) {
        write_byte.assign(offsets, write);
        write_word.assign(offsets, write_high_half<write>);
    }

    // No chip answers there, so the bus times out on reads and writes alike.
    constexpr void refuse(Offsets offsets) {
        read_byte.assign(offsets, io_read_refused<u8>);
        read_word.assign(offsets, io_read_refused<u16>);
        write_byte.assign(offsets, io_write_unmapped<u8>);
        write_word.assign(offsets, io_write_unmapped<u16>);
    }
};

// The step of 1 takes in the odd offsets too.
constexpr Offsets whole_page{0x00, 0xFF, 1};

// A program learns from the bus errors which chips a machine has.
constexpr IoPage unassigned_page = [] {
    IoPage page;
    page.refuse(whole_page);
    return page;
}();

u8 mmu_read_config(Access) { return mmu_config; }
void mmu_write_config(Access, u8 value) { mmu_config = value; }

constexpr IoPage mmu_page = [] {
    IoPage page;
    page.odd_reader<mmu_read_config>({0x01});
    page.odd_writer<mmu_write_config>({0x01});
    return page;
}();

constexpr IoPage shifter_page = [] {
    IoPage page;
    // Byte reads reach the odd halves of the first two registers and both halves of each palette
    // word. The word reads below use the even offsets.
    for (const Offsets offsets : {Offsets{0x01, 0x03}, {0x0A}, {0x40, 0x60, 1}}) {
        page.read_byte.assign(offsets, shifter_read_register);
    }
    for (const Offsets offsets : {Offsets{0x00, 0x02}, {0x0A}, {0x40, 0x60}}) {
        page.read_word.assign(offsets, shifter_read_register_w);
    }
    for (const u32 offset : {0x0D, 0x0F, 0x64, 0x65}) {
        page.read_byte.assign({offset}, shifter_read_ste_register);
    }
    // The word at 0x64 covers the two byte registers 0x64 and 0x65.
    for (const u32 offset : {0x0C, 0x0E, 0x64}) page.read_word.assign({offset}, shifter_read_ste_register_w);
    page.odd_reader<shifter_read_counter>({0x05, 0x09});

    page.odd_writer<shifter_write_base>({0x01, 0x03});
    page.odd_writer<shifter_write_counter>({0x05, 0x09});
    page.even_writer<shifter_write_sync>({0x0A});
    page.odd_writer<shifter_write_base_low>({0x0D});
    page.odd_writer<shifter_write_line_offset>({0x0F});
    // The sixteen colours end at 0x5E, or 0x5F for bytes. The reads above run on to 0x60, but
    // writes there have a handler of their own.
    page.write_byte.assign({0x40, 0x5F, 1}, shifter_write_palette);
    page.write_word.assign({0x40, 0x5E}, shifter_write_palette_w);
    page.even_writer<shifter_write_resolution>({0x60});
    return page;
}();

// The DMA status at 0x06 reads as all ones, like an unassigned register.
constexpr IoPage floppy_page = [] {
    IoPage page;
    // These registers are given word handlers alone, so a byte read at 0x04 gives 0xFF and a byte
    // write is ignored.
    page.read_word.assign({0x04}, fdc_read_register);
    page.write_word.assign({0x04}, fdc_write_register);
    page.write_word.assign({0x06}, dma_write_mode);
    page.odd_reader<dma_read_address>({0x09, 0x0D});
    page.odd_writer<dma_write_address>({0x09, 0x0D});
    return page;
}();

constexpr IoPage ym_page = [] {
    // The two ports repeat every four bytes through the page, so 0xFF8804 acts like 0xFF8800.
    constexpr Offsets select_port{0x00, 0xFC, 4};
    constexpr Offsets data_port{0x02, 0xFE, 4};
    IoPage page;
    // The direction decides what a port does: at offset 0x00 a read goes to ym_read_data, but a
    // write to ym_write_select.
    page.even_reader<ym_read_data>(select_port);
    page.even_writer<ym_write_select>(select_port);
    page.even_reader<ym_read_select>(data_port);
    page.even_writer<ym_write_data>(data_port);
    page.read_byte.wait_states = page.write_byte.wait_states = ym_wait_byte_access;
    page.read_word.wait_states = ym_wait_word_read;
    page.write_word.wait_states = ym_wait_word_write;
    return page;
}();

constexpr IoPage dma_sound_page = [] {
    IoPage page{.ste_only = true};
    for (const Offsets offsets : {Offsets{0x01, 0x07}, {0x0F, 0x13}, {0x22, 0x26, 1}}) {
        page.read_byte.assign(offsets, dma_sound_read_register);
    }
    for (const Offsets offsets : {Offsets{0x00, 0x06}, {0x0E, 0x12}, {0x20, 0x24}}) {
        page.read_word.assign(offsets, dma_sound_read_register_w);
        page.write_word.assign(offsets, dma_sound_write_register_w);
        // A byte write goes to the odd half of the word register, hence the offset plus one.
        page.write_byte.assign({offsets.first + 1, offsets.last + 1}, dma_sound_write_register);
    }
    // Reads alone are assigned for 0x09 to 0x0D, so writes there are ignored.
    page.odd_reader<dma_sound_read_register>({0x09, 0x0D});
    // Has to follow the loop, which has just given 0x22 the general word handler.
    page.read_word.assign({0x22}, dma_sound_read_microwire_w);
    page.refuse({0x40, 0xFF, 1});  // the sound chip decodes only the first 64 bytes of the page
    return page;
}();

constexpr IoPage blitter_page = [] {
    IoPage page{.ste_only = true};
    // Each kind of access has one handler for the whole page, which uses access.offset as the
    // index into blitter_image.
    page.read_byte.assign(whole_page, blitter_read_register);
    page.read_word.assign(whole_page, blitter_read_register_w);
    page.write_byte.assign(whole_page, blitter_write_register);
    page.write_word.assign(whole_page, blitter_write_register_w);
    return page;
}();

// The STE's joypad and paddle ports. None is connected: the page answers, but with nothing.
constexpr IoPage joypad_page{.ste_only = true};

// Called through the page's wait_states before the handler, for every kind of access to the MFP.
void mfp_wait() { cpu_add_wait_states(4); }

// On the STE the monitor's sense line reaches the MFP through an exclusive OR with DMA sound's signal that
// a buffer plays. A TOS for the STE knows, and undoes it when it looks for a change of monitor.
u8 read_gpip(Access access) {
    const u8 gpip = mfp_read_gpip(access);
    // While a buffer plays on an STE, bit 7 reads as 0: 0xA1 becomes 0x21. Otherwise the value
    // passes unchanged.
    return machine_is_ste() && dma_sound_playing(access.stamp) ? gpip & 0x7F : gpip;
}

constexpr IoPage mfp_page = [] {
    using namespace mfp_register;
    // Word accesses from here on end in a bus error. Byte accesses keep the defaults and read 0xFF
    // or are ignored.
    constexpr Offsets past_the_registers{0x30, 0xFE};
    IoPage page;
    page.read_byte.assign({0x01, 0x2F}, mfp_read_register);
    page.read_word.assign({0x00, 0x2E}, mfp_read_register_w);
    // This and the timer data handlers replace the general ones just assigned, in the byte table
    // and the word table alike, so they must come after them.
    page.odd_reader<read_gpip>({gpip});
    page.odd_reader<mfp_read_timer_data>({tadr, tddr});
    page.read_word.assign(past_the_registers, io_read_refused<u16>);

    // The general handler goes in first, and the lines below replace it where a write has side
    // effects of its own. Put last, it would undo them all.
    page.odd_writer<mfp_write_register>({0x01, 0x2F});
    page.odd_writer<mfp_write_gpip>({gpip});
    page.odd_writer<mfp_write_iera>({iera});
    page.odd_writer<mfp_write_ierb>({ierb});
    // A range, so the registers between ipra and isrb are included.
    page.odd_writer<mfp_write_pending_service>({ipra, isrb});
    page.odd_writer<mfp_write_vr>({vr});
    page.odd_writer<mfp_write_ab_control>({tacr, tbcr});
    page.odd_writer<mfp_write_tcdcr>({tcdcr});
    page.odd_writer<mfp_write_ab_data>({tadr, tbdr});
    page.odd_writer<mfp_write_cd_data>({tcdr, tddr});
    page.write_word.assign(past_the_registers, io_write_unmapped<u16>);

    page.read_byte.wait_states = page.read_word.wait_states = mfp_wait;
    page.write_byte.wait_states = page.write_word.wait_states = mfp_wait;
    return page;
}();

constexpr IoPage acia_page = [] {
    IoPage page;
    page.read_byte.assign({0x00}, acia_read_status);
    page.read_byte.assign({0x02}, acia_read_data);
    page.read_byte.assign({0x04, 0x06}, acia_read_midi);
    // Covers 0x00, 0x02, 0x04 and 0x06. The next line then takes 0x02 away again, so that keyboard
    // data goes straight to the command interpreter.
    page.write_byte.assign({0x00, 0x06}, acia_write_register);
    page.write_byte.assign({0x02}, ikbd_write_byte);
    return page;
}();

// Address bits 8 to 14: 0xFF8800 gives 0x08 and 0xFFFA00 gives 0x7A. Higher bits are ignored, so
// the caller must have made sure that the address lies in the I/O area.
constexpr std::size_t page_number(u32 address) { return address >> 8 & 0x7F; }

using IoPageTable = std::array<const IoPage*, 128>;

constexpr IoPageTable io_page_table = [] {
    IoPageTable pages{};
    // Every entry points to some page, so dispatch can follow the pointer without a check.
    pages.fill(&unassigned_page);
    pages[page_number(0xFF8000)] = &mmu_page;
    pages[page_number(0xFF8200)] = &shifter_page;
    pages[page_number(0xFF8600)] = &floppy_page;
    pages[page_number(0xFF8800)] = &ym_page;
    pages[page_number(0xFF8900)] = &dma_sound_page;
    pages[page_number(0xFF8A00)] = &blitter_page;
    pages[page_number(0xFF9200)] = &joypad_page;
    pages[page_number(0xFFFA00)] = &mfp_page;
    pages[page_number(0xFFFC00)] = &acia_page;
    return pages;
}();

// Value is empty for reads and a single type for writes, which lets one set of dispatch functions
// serve both.
template <typename Result, typename... Value>
using TableOf = IoRegisterTable<Result (*)(Access, Value...)>;

template <typename Result, typename... Value>
Result call_register(const TableOf<Result, Value...>& table, u32 address, i32 stamp, Value... value) {
    const u32 offset = address & 0xFF;
    return table.handlers[offset]({offset, stamp}, value...);
}

// A page that only the STE has, or one that holds the bus up. Kept apart from the common path, which then
// has nothing to save before it hands over to the register's handler.
template <typename Result, typename... Value>
[[gnu::noinline]] Result call_guarded_register(const IoPage& page, const TableOf<Result, Value...>& table,
                                               u32 address, i32 stamp, Value... value) {
    // On a plain ST the page does not exist: the access ends in a bus error, with no wait states
    // and no handler call. For writes Result is void, and the cast simply discards the number.
    if (page.ste_only && !machine_is_ste()) {
        cpu_request_bus_error();
        return Result(0xFFFF);
    }
    // The wait is added before the handler runs, but the handler still gets the stamp the caller
    // passed.
    if (table.wait_states) table.wait_states();
    return call_register(table, address, stamp, value...);
}

// `kind` is a pointer to one of the four tables in IoPage, and fixes both the width and the
// direction of the access.
template <typename Result, typename... Value>
Result dispatch(TableOf<Result, Value...> IoPage::*kind, u32 address, i32 stamp, Value... value) {
    const IoPage& page = *io_page_table[page_number(address)];
    const auto& table = page.*kind;
    if (page.ste_only || table.wait_states) {
        return call_guarded_register(page, table, address, stamp, value...);
    }
    return call_register(table, address, stamp, value...);
}

}  // namespace

u32 io_read_byte(u32 address, i32 stamp) { return dispatch(&IoPage::read_byte, address, stamp); }

u32 io_read_word(u32 address, i32 stamp) { return dispatch(&IoPage::read_word, address, stamp); }

void io_write_byte(u32 address, u32 value, i32 stamp) {
    // The cast drops the upper bits. It must also give exactly u8, because Value is deduced from
    // the table and from this argument, and the two have to agree.
    dispatch(&IoPage::write_byte, address, stamp, u8(value));
}

void io_write_word(u32 address, u32 value, i32 stamp) {
    dispatch(&IoPage::write_word, address, stamp, u16(value));
}

}  // namespace mirvo
