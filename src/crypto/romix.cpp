/*
 * Runs ROMix by filling a table of n successive BlockMix results, then mixing the block n times
 * with entries picked by its own contents. romix() sends the work to the portable code here or to
 * a vector kernel. The usable kernels are detected once and listed from slowest to fastest, so the
 * best is the last one.
 */
#include "crypto/romix.h"

#include <array>
#include <cassert>
#include <cstring>

namespace mistrova::crypto {
namespace {

// ---- Portable kernel: the RFC's arithmetic word by word, standard layout. ----

constexpr std::uint32_t rotl32(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Four double rounds on a copy: the first eight lines of the loop mix the columns of the 4x4
// matrix, the other eight its rows. Each step reads words just written, so the order is fixed.
void salsa20_8(std::uint32_t b[16]) {
    std::uint32_t x[16];
    std::memcpy(x, b, sizeof x);
    for (int i = 0; i < 8; i += 2) {
        x[4] ^= rotl32(x[0] + x[12], 7);   x[8] ^= rotl32(x[4] + x[0], 9);
        x[12] ^= rotl32(x[8] + x[4], 13);  x[0] ^= rotl32(x[12] + x[8], 18);
        x[9] ^= rotl32(x[5] + x[1], 7);    x[13] ^= rotl32(x[9] + x[5], 9);
        x[1] ^= rotl32(x[13] + x[9], 13);  x[5] ^= rotl32(x[1] + x[13], 18);
        x[14] ^= rotl32(x[10] + x[6], 7);  x[2] ^= rotl32(x[14] + x[10], 9);
        x[6] ^= rotl32(x[2] + x[14], 13);  x[10] ^= rotl32(x[6] + x[2], 18);
        x[3] ^= rotl32(x[15] + x[11], 7);  x[7] ^= rotl32(x[3] + x[15], 9);
        x[11] ^= rotl32(x[7] + x[3], 13);  x[15] ^= rotl32(x[11] + x[7], 18);
        x[1] ^= rotl32(x[0] + x[3], 7);    x[2] ^= rotl32(x[1] + x[0], 9);
        x[3] ^= rotl32(x[2] + x[1], 13);   x[0] ^= rotl32(x[3] + x[2], 18);
        x[6] ^= rotl32(x[5] + x[4], 7);    x[7] ^= rotl32(x[6] + x[5], 9);
        x[4] ^= rotl32(x[7] + x[6], 13);   x[5] ^= rotl32(x[4] + x[7], 18);
        x[11] ^= rotl32(x[10] + x[9], 7);  x[8] ^= rotl32(x[11] + x[10], 9);
        x[9] ^= rotl32(x[8] + x[11], 13);  x[10] ^= rotl32(x[9] + x[8], 18);
        x[12] ^= rotl32(x[15] + x[14], 7); x[13] ^= rotl32(x[12] + x[15], 9);
        x[14] ^= rotl32(x[13] + x[12], 13); x[15] ^= rotl32(x[14] + x[13], 18);
    }
    // Adding the input back keeps the permutation from being run in reverse.
    for (int i = 0; i < 16; ++i) b[i] += x[i];
    // Writes through volatile stay even though x is never read again; a plain memset could be
    // dropped.
    volatile std::uint32_t* scratch = x;  // the rounds' copy is secret too
    for (int i = 0; i < 16; ++i) scratch[i] = 0;
}

// out = BlockMix(a xor b); b may be null (plain BlockMix(a)).
void blockMix(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, std::uint64_t r) {
    // The chain starts from the last 64-byte part of the input. out must not overlap a or b, which
    // are still read after the first parts are written.
    std::uint32_t x[16];
    const std::uint64_t last = (2 * r - 1) * 16;
    for (int w = 0; w < 16; ++w) x[w] = a[last + w] ^ (b ? b[last + w] : 0);
    for (std::uint64_t i = 0; i < 2 * r; ++i) {
        for (int w = 0; w < 16; ++w) x[w] ^= a[i * 16 + w] ^ (b ? b[i * 16 + w] : 0);
        salsa20_8(x);
        // Even results fill the first half of out and odd ones the second: with r = 8, i = 5 goes
        // to slot 8 + 2 = 10.
        std::memcpy(out + ((i % 2) * r + i / 2) * 16, x, sizeof x);
    }
    volatile std::uint32_t* scratch = x;
    for (int i = 0; i < 16; ++i) scratch[i] = 0;
}

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void romixPortable(std::uint8_t* block, std::uint64_t r, std::uint64_t n, void* table, void* work) {
    const std::uint64_t words = 32 * r;  // per 128·r-byte entry
    auto* v = static_cast<std::uint32_t*>(table);
    auto* x = static_cast<std::uint32_t*>(work);
    std::uint32_t* y = x + words;
    for (std::uint64_t i = 0; i < words; ++i) v[i] = le32(block + 4 * i);
    // Each entry is BlockMix of the one before. The step after the last entry goes to x, where the
    // second phase begins.
    for (std::uint64_t i = 0; i + 1 < n; ++i) blockMix(v + i * words, nullptr, v + (i + 1) * words, r);
    blockMix(v + (n - 1) * words, nullptr, x, r);
    const std::uint64_t mask = n - 1;
    // Two steps per pass, x to y and back, leave the result in x without copying. This needs an
    // even n.
    for (std::uint64_t i = 0; i < n; i += 2) {
        // The low word of the last 64-byte part picks the entry. As n is a power of two, the mask
        // is the remainder: for n = 16384, 0x12345 gives 0x2345, entry 9029. One 32-bit word is
        // enough up to n = 2^32.
        blockMix(x, v + (x[(2 * r - 1) * 16] & mask) * words, y, r);
        blockMix(y, v + (y[(2 * r - 1) * 16] & mask) * words, x, r);
    }
    for (std::uint64_t i = 0; i < words; ++i) {
        for (int k = 0; k < 4; ++k) block[4 * i + k] = static_cast<std::uint8_t>(x[i] >> (8 * k));
    }
}

// ---- Choice of kernel. ----

struct Kernels {
    std::array<RomixKernel, 3> list{};
    std::size_t count = 0;
};

// Append in order of speed, since bestRomixKernel() takes the last entry; list has room for three.
Kernels detectKernels() {
    Kernels k;
    k.list[k.count++] = RomixKernel::Portable;
#if defined(__x86_64__)
    k.list[k.count++] = RomixKernel::Sse2;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")) {
        k.list[k.count++] = RomixKernel::Avx512;
    }
#endif
    return k;
}

const Kernels& kernels() {
    // Lives until the program ends, so spans from availableRomixKernels() stay valid.
    static const Kernels k = detectKernels();
    return k;
}

}  // namespace

std::string_view romixKernelName(RomixKernel kernel) {
    switch (kernel) {
        case RomixKernel::Portable: return "portable";
        case RomixKernel::Sse2: return "sse2";
        case RomixKernel::Avx512: return "avx512vl";
    }
    return "unknown";
}

std::span<const RomixKernel> availableRomixKernels() {
    const Kernels& k = kernels();
    return std::span(k.list.data(), k.count);
}

RomixKernel bestRomixKernel() { return availableRomixKernels().back(); }

void romix(RomixKernel kernel, std::uint8_t* block, std::uint64_t r, std::uint64_t n, void* table, void* work) {
    // Checked only in builds with assertions on; elsewhere the caller alone upholds these
    // conditions.
    assert(n >= 2 && (n & (n - 1)) == 0 && n <= (std::uint64_t{1} << 32));
    assert(reinterpret_cast<std::uintptr_t>(table) % 16 == 0 && reinterpret_cast<std::uintptr_t>(work) % 16 == 0);
    switch (kernel) {
#if defined(__x86_64__)
        case RomixKernel::Sse2: return detail::romixSse2(block, r, n, table, work);
        case RomixKernel::Avx512: return detail::romixAvx512(block, r, n, table, work);
#endif
        // Off x86-64 the vector kernels' values land here too.
        default: return romixPortable(block, r, n, table, work);
    }
}

}  // namespace mistrova::crypto
