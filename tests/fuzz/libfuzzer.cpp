// Hands a target to libFuzzer. The sandbox is the working directory, so paths must be given in full.
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "harness/sandbox.h"
#include "harness/tools.h"

using namespace mirvo;

namespace {

Sandbox& sandbox() {
    static Sandbox one;
    return one;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sandbox();
    if (const char* corpus = std::getenv("MIRVO_FUZZ_CORPUS")) {
        int number = 0;
        for (const Bytes& seed : fuzz_seeds()) write_file(Path(corpus) / std::to_string(++number), seed);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    sandbox().boxes.shown.clear();
    reset_all_state();
    fuzz_one({data, size});
    return 0;
}
