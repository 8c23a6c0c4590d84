// Any file as a disk image: probed, listed, loaded, read, changed and written back.
#include "app/disk_browser.h"
#include "floppy/disk_image.h"
#include "fuzz/fuzz_target.h"
#include "harness/images.h"
#include "harness/tools.h"

namespace mirvo {

std::vector<Bytes> fuzz_seeds() {
    const Bytes dump = st_image(1, 2, 9);
    const Bytes msa = msa_image(dump, 1, 2, 9);
    return {
        dump, msa, dim_image(dump, 1, 2, 9),
        fdi_image(2, {{0x05, mixed_bytes(9 * 512)}, {0x00, {}}, {0xE2, random_bytes(1024)}, {0x06, dump}}),
        joined({zip_member("a.st", dump, true), zip_member("b.msa", msa, false)})};
}

void fuzz_one(ByteView data) {
    write_file("input.zip", data);
    list_images("input.zip/");
    for (const char* path : {"input.zip/b.msa", "input.zip"}) {
        describe_image(path);
        if (!disk_image_insert(drive_a, path)) continue;
        // The numbers run to 4, 1 and 11, so n = 47 reads {1, 1, 11}. The seed dump has only 18
        // sectors, so many of the 100 reads miss it.
        for (int n = 0; n < 100; ++n) disk_image_read_sector(drive_a, {n / 24, n % 2, n % 24 / 2});
        if (!disk_image_write_sector(drive_a, {0, 0, 2}, Bytes(512, 0xE5)) || !drive_a.dirty) continue;
        // Taken before the second insert, which has to save the changed disk and then load it from
        // the same path. An insert that fails here counts as lost data too.
        const Bytes changed = dump_of(drive_a.disk);
        require(disk_image_insert(drive_a, path) && dump_of(drive_a.disk) == changed,
                "The write-back lost data.");
    }
}

}  // namespace mirvo
