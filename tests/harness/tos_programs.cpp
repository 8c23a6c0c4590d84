/*
 * Wraps assembled source as a GEMDOS program file, builds floppy images with mtools, and reads
 * back the byte by which a running program reports its progress. The macros depend on each other:
 * `quit` hands back the stack pointer that `supervisor` left in d6, so a program must keep d6 in
 * between.
 */
#include "harness/tos_programs.h"

#include "harness/tools.h"
#include "sound/ym_registers.h"
#include "support/text.h"

namespace mirvo {

Bytes tos_program(const std::string& source) {
    constexpr std::string_view calls = R"(
        .macro  gemdos function, bytes
        move.w  #\function,-(sp); trap #1; lea \bytes(sp),sp
        .endm
        .macro  supervisor
        clr.l   -(sp); gemdos 0x20, 6; move.l d0,d6
        .endm
        .macro  quit
        move.l  d6,-(sp); gemdos 0x20, 6; clr.w -(sp); trap #1
        .endm
        .macro  signal value
        set_ym  15,#\value
        .endm
    )";
    const Bytes text = assemble(std::string(calls) + source, 0);
    Bytes program;
    // The header is 28 bytes: this magic word, six long words of which only the text size is set,
    // and the relocation flag.
    put_be16(program, 0x601A);
    for (const std::size_t size : {text.size(), 0UL, 0UL, 0UL, 0UL, 0UL}) put_be32(program, u32(size));
    put_be16(program, 0);  // relocatable
    put_bytes(program, text);
    put_be32(program, 0);  // with nothing to relocate
    return program;
}

u8 program_signal() { return ym.registers[ym_register::port_b]; }

void clear_program_signal() { ym.registers[ym_register::port_b] = 0; }

void make_disk(const Path& image, u32 serial, const std::vector<DiskFile>& files) {
    std::filesystem::remove(image);
    run_command(text("mformat -C -f 720 -N %08X -i '%s' ::", serial, image.c_str()));
    for (const auto& [name, contents] : files) {
        // Makes the outer folders first: for A/B/C it makes A, then A/B. `-D s` skips a folder
        // that an earlier file has made.
        for (std::size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1)) {
            run_command(text("mmd -D s -i '%s' '::%s'", image.c_str(), name.substr(0, slash).c_str()));
        }
        write_file("disk_file", contents);
        run_command(text("mcopy -i '%s' disk_file '::%s'", image.c_str(), name.c_str()));
    }
}

// The second pass of `list` starts at `names` again and overwrites the first. a5 ends behind the
// last name, and subtracting the start address just pushed gives the length to write. SEEN.TXT is
// created after the listing, so it does not list itself.
Bytes listing_program() {
    return tos_program(R"(
        supervisor
        pea     dta(pc); gemdos 0x1A, 6         | Fsetdta
        bsr.s   list
        signal  1
        gemdos  0x07, 2                         | Crawcin
        bsr.s   list
        clr.w   -(sp); pea seen(pc); gemdos 0x3C, 8
        move.w  d0,d7
        pea     names(pc); sub.l (sp),a5; move.l a5,-(sp); move.w d7,-(sp); gemdos 0x40, 12
        move.w  d7,-(sp); gemdos 0x3E, 4
        signal  2
        quit

list:   lea     names(pc),a5
        clr.w   -(sp); pea pattern(pc); gemdos 0x4E, 8
1:      tst.l   d0; bne.s 3f
        lea     dta+30(pc),a0
2:      move.b  (a0)+,(a5)+; bne.s 2b
        move.b  #10,-1(a5)
        gemdos  0x4F, 2
        bra.s   1b
3:      rts

pattern: .asciz "A:\\*.*"
seen:   .asciz "A:\\SEEN.TXT"
        .even
dta:    .space  44
names:  .space  1024)");
}

}  // namespace mirvo
