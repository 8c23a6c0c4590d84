// Any bytes as the code of a TOS. The first chooses the model and the way of drawing.
#include "board/settings.h"
#include "floppy/disk_image.h"
#include "fuzz/fuzz_target.h"
#include "harness/images.h"
#include "harness/sandbox.h"
#include "harness/tools.h"
#include "machine/machine.h"

namespace mirvo {

namespace {

// Sends every exception to just after where it happened, so that nonsense keeps running, and points the
// address registers at the chips.
const Bytes& prologue() {
    static const Bytes code = assemble(R"(
        tos_header 3f
     1: move.l a6,a7; move.w #0x2100,sr; addq.l #2,a5; jmp (a5)
     3: lea 8,a0; move.w #253,d0
     2: move.l #1b,(a0)+; dbra d0,2b
        lea 0xffff8200,a0; lea 0xffff8600,a1; lea 0xffff8900,a2; lea 0xffff8a00,a3; lea 0xfffffa00,a4
        lea 4f,a5; lea 0x8000,a6; bra.s 1b
     4: nop)",
                                       test_rom_base);
    return code;
}

}  // namespace

std::vector<Bytes> fuzz_seeds() {
    std::vector<Bytes> seeds{joined({Bytes(2, 1), assemble(R"(
        move.b #7,1(a0); move.b #0,10(a0); move.w d0,0x40(a0); move.b #1,0x60(a0); move.b #9,15(a0)
        move.w #0x190,6(a1); move.w #2,4(a1); move.w #0x180,6(a1); move.w #0xa0,4(a1)
        move.b #1,0x11(a2); move.b #0x83,0x21(a2); move.b #3,1(a2)
        move.l #0x40004,0x36(a3); move.w #0x203,0x3a(a3); move.b #0x80,0x3c(a3)
        st 0x13(a4); move.b #3,0x19(a4); move.b #8,0x1b(a4); move.b #0x1c,0x202(a4); move.l #0x08000f00,0x200(a1))",
                                                           0)})};
    for (u32 seed = 1; seed <= 8; ++seed) seeds.push_back(random_bytes(600, seed));
    return seeds;
}

void fuzz_one(ByteView data) {
    if (data.size() < 2) return;
    settings.machine_type = machine_type_from(data[0]);
    settings.software_mode = SoftwareMode(data[0] >> 1 & 3);
    settings.use_texture = bit(data[0], 3);
    settings.fast_disk = bit(data[0], 4);
    write_file("a.st", st_image(1, 2, 9));
    disk_image_insert(drive_a, "a.st");
    power_on(joined({prologue(), data.subspan(2)}));
    for (int frame = 0; frame < 3; ++frame) {
        if (!machine_run_frame()) machine_reset(Reset::warm);
    }
}

}  // namespace mirvo
