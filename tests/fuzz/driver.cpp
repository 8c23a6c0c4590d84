// Runs a target on its seeds and then on a fixed series of mutations of them.
// Usage: <target> <number of mutations>
#include <malloc.h>

#include <cstdlib>
#include <new>
#include <random>

#include "fuzz/fuzz_target.h"
#include "harness/sandbox.h"

namespace {

// The heap that the target holds, and the most it held, in bytes. The address sanitizer keeps its own
// books, so this counts only without it.
std::size_t held = 0;
std::size_t most_held = 0;

}  // namespace

#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    held += malloc_usable_size(block);
    most_held = std::max(most_held, held);
    return block;
}

void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    held -= malloc_usable_size(block);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
#endif

namespace mirvo {
namespace {

// Far more than any sound input needs, and far less than an input that takes memory without bound gets.
constexpr std::size_t most_memory_per_input = 16 << 20;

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
        const Bytes input = round < seeds.size() ? seed : mutated(seed, random);
        most_held = held;
        const std::size_t before = held;
        fuzz_one(input);
        require(most_held - before <= most_memory_per_input, "An input took too much memory.");
    }
}

}  // namespace
}  // namespace mirvo

int main(int argc, char** argv) {
    return mirvo::attempt("fuzz", [&] { mirvo::run(argc > 1 ? std::stoul(argv[1]) : 0); }) ? 0 : 1;
}
