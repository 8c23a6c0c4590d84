// Runs a target on its seeds and then on a fixed series of mutations of them.
// Usage: <target> <number of mutations>
#include <random>

#include "fuzz/fuzz_target.h"
#include "harness/sandbox.h"

namespace mirvo {
namespace {

Bytes mutated(Bytes data, std::mt19937& random) {
    for (u32 changes = 1 + random() % 4; changes > 0 && !data.empty(); --changes) {
        // Headers matter most.
        const std::size_t at = random() % std::min<std::size_t>(data.size(), random() % 3 == 0 ? 64 : -1);
        const std::size_t count = std::min<std::size_t>(1 + random() % 4, data.size() - at);
        switch (random() % 16) {
        case 0: data.resize(at); break;
        case 1:
        case 2: std::fill_n(&data[at], count, 0); break;
        case 3:
        case 4: std::fill_n(&data[at], count, 0xFF); break;
        default: data[at] = u8(random());
        }
    }
    return data;
}

void run(std::size_t mutations) {
    const Sandbox sandbox;
    const std::vector<Bytes> seeds = fuzz_seeds();
    std::mt19937 random;
    for (std::size_t round = 0; round < seeds.size() + mutations; ++round) {
        const Bytes& seed = seeds[round % seeds.size()];
        reset_all_state();
        fuzz_one(round < seeds.size() ? seed : mutated(seed, random));
    }
}

}  // namespace
}  // namespace mirvo

int main(int argc, char** argv) { mirvo::run(argc > 1 ? std::stoul(argv[1]) : 0); }
