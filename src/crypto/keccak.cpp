/*
 * Computes Keccak-256 as a sponge over 136-byte blocks. Input passes from update() to absorb(),
 * which runs either the plain build of the permutation or the BMI one; both inline the same body,
 * so they differ in speed and not in result. Bytes that do not fill a block wait in block_,
 * counted by filled_, until more input or finish() completes it. finish() pads that block, absorbs
 * it, reads the digest from the first four lanes and resets the object for another message.
 */
#include "crypto/keccak.h"

#include <bit>
#include <cstring>

#include "base/secure_bytes.h"

namespace mistrova::crypto {
namespace {

constexpr std::size_t kRate = 136;  // 1600 - 2*256 bits, in bytes

constexpr std::uint64_t kRoundConstants[24] = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL,
    0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000aULL,
    0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL,
};

// One round, unrolled, from the 25 lanes named A... into those named E...
// (lane xy: x in a e i o u, y in b g k m s; index x + 5·y). Theta, then rho
// and pi as the choice of source lane and rotation for each output, then
// chi and iota, five output lanes at a time. Two rounds swap the names
// back, so no lane is ever copied.
#define KECCAK_ROUND(A, E, rc)                                                                       \
    do {                                                                                             \
        const std::uint64_t ca = A##ba ^ A##ga ^ A##ka ^ A##ma ^ A##sa;                               \
        const std::uint64_t ce = A##be ^ A##ge ^ A##ke ^ A##me ^ A##se;                               \
        const std::uint64_t ci = A##bi ^ A##gi ^ A##ki ^ A##mi ^ A##si;                               \
        const std::uint64_t co = A##bo ^ A##go ^ A##ko ^ A##mo ^ A##so;                               \
        const std::uint64_t cu = A##bu ^ A##gu ^ A##ku ^ A##mu ^ A##su;                               \
        const std::uint64_t da = cu ^ rotl(ce, 1), de = ca ^ rotl(ci, 1), di = ce ^ rotl(co, 1);      \
        const std::uint64_t dd = ci ^ rotl(cu, 1), du = co ^ rotl(ca, 1);                             \
        std::uint64_t b0, b1, b2, b3, b4;                                                            \
        b0 = A##ba ^ da; b1 = rotl(A##ge ^ de, 44); b2 = rotl(A##ki ^ di, 43);                       \
        b3 = rotl(A##mo ^ dd, 21); b4 = rotl(A##su ^ du, 14);                                        \
        E##ba = b0 ^ (~b1 & b2) ^ (rc); E##be = b1 ^ (~b2 & b3); E##bi = b2 ^ (~b3 & b4);             \
        E##bo = b3 ^ (~b4 & b0); E##bu = b4 ^ (~b0 & b1);                                            \
        b0 = rotl(A##bo ^ dd, 28); b1 = rotl(A##gu ^ du, 20); b2 = rotl(A##ka ^ da, 3);              \
        b3 = rotl(A##me ^ de, 45); b4 = rotl(A##si ^ di, 61);                                        \
        E##ga = b0 ^ (~b1 & b2); E##ge = b1 ^ (~b2 & b3); E##gi = b2 ^ (~b3 & b4);                    \
        E##go = b3 ^ (~b4 & b0); E##gu = b4 ^ (~b0 & b1);                                            \
        b0 = rotl(A##be ^ de, 1); b1 = rotl(A##gi ^ di, 6); b2 = rotl(A##ko ^ dd, 25);               \
        b3 = rotl(A##mu ^ du, 8); b4 = rotl(A##sa ^ da, 18);                                         \
        E##ka = b0 ^ (~b1 & b2); E##ke = b1 ^ (~b2 & b3); E##ki = b2 ^ (~b3 & b4);                    \
        E##ko = b3 ^ (~b4 & b0); E##ku = b4 ^ (~b0 & b1);                                            \
        b0 = rotl(A##bu ^ du, 27); b1 = rotl(A##ga ^ da, 36); b2 = rotl(A##ke ^ de, 10);             \
        b3 = rotl(A##mi ^ di, 15); b4 = rotl(A##so ^ dd, 56);                                        \
        E##ma = b0 ^ (~b1 & b2); E##me = b1 ^ (~b2 & b3); E##mi = b2 ^ (~b3 & b4);                    \
        E##mo = b3 ^ (~b4 & b0); E##mu = b4 ^ (~b0 & b1);                                            \
        b0 = rotl(A##bi ^ di, 62); b1 = rotl(A##go ^ dd, 55); b2 = rotl(A##ku ^ du, 39);             \
        b3 = rotl(A##ma ^ da, 41); b4 = rotl(A##se ^ de, 2);                                         \
        E##sa = b0 ^ (~b1 & b2); E##se = b1 ^ (~b2 & b3); E##si = b2 ^ (~b3 & b4);                    \
        E##so = b3 ^ (~b4 & b0); E##su = b4 ^ (~b0 & b1);                                            \
    } while (0)

// Pairs each lane name with its index in the state array, so that loading, absorbing and storing
// the 25 locals all expand from one table and cannot disagree.
#define KECCAK_LANES(X)                                                                               \
    X(ba, 0) X(be, 1) X(bi, 2) X(bo, 3) X(bu, 4) X(ga, 5) X(ge, 6) X(gi, 7) X(go, 8) X(gu, 9)         \
    X(ka, 10) X(ke, 11) X(ki, 12) X(ko, 13) X(ku, 14) X(ma, 15) X(me, 16) X(mi, 17) X(mo, 18)        \
    X(mu, 19) X(sa, 20) X(se, 21) X(si, 22) X(so, 23) X(su, 24)

// n must lie in 1..63: a shift by 64 would be undefined. That is why the round uses lane ba, whose
// rotation is 0, without a call.
constexpr std::uint64_t rotl(std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

// Reads 8 bytes as a little-endian lane from any alignment, hence memcpy and not a pointer cast.
std::uint64_t loadLane(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t lane;
        std::memcpy(&lane, p, 8);
        return lane;
    } else {
        std::uint64_t lane = 0;
        // Starts at the highest byte so that p[0] ends lowest: bytes 01 02 followed by zeros give
        // 0x0201.
        for (int b = 7; b >= 0; --b) lane = (lane << 8) | p[b];
        return lane;
    }
}

// Absorbs `blocks` whole blocks of the rate, each followed by the
// permutation; the lanes stay in locals from the first block to the last.
// Always inlined into the entry points below, each compiled for its own
// instruction set.
[[gnu::always_inline]] inline void absorbBody(std::array<std::uint64_t, 25>& state, const std::uint8_t* data,
                                              std::size_t blocks) {
// The E lanes start uninitialised; the first round writes all 25 before the second reads them.
#define KECCAK_DECLARE(name, i) std::uint64_t A##name = state[i], E##name;
    KECCAK_LANES(KECCAK_DECLARE)
#undef KECCAK_DECLARE
    for (; blocks > 0; --blocks, data += kRate) {
// Input reaches only lanes 0 to 16 (136 / 8 = 17). The other eight are the capacity, which changes
// through the permutation alone.
#define KECCAK_XOR_IN(name, i) \
    if constexpr ((i) < kRate / 8) A##name ^= loadLane(data + 8 * (i));
        KECCAK_LANES(KECCAK_XOR_IN)
#undef KECCAK_XOR_IN
        for (int round = 0; round < 24; round += 2) {
            // An even number of rounds leaves the result in the A lanes, which the next block is
            // xored into and the final store reads.
            KECCAK_ROUND(A, E, kRoundConstants[round]);
            KECCAK_ROUND(E, A, kRoundConstants[round + 1]);
        }
    }
#define KECCAK_STORE(name, i) state[i] = A##name;
    KECCAK_LANES(KECCAK_STORE)
#undef KECCAK_STORE
}

#undef KECCAK_LANES
#undef KECCAK_ROUND

using AbsorbFn = void (*)(std::array<std::uint64_t, 25>&, const std::uint8_t*, std::size_t);

void absorbPlain(std::array<std::uint64_t, 25>& state, const std::uint8_t* data, std::size_t blocks) {
    absorbBody(state, data, blocks);
}

#if defined(__x86_64__)
// BMI1's andn does chi's (~b & c) in one instruction and BMI2's rorx rotates
// into a fresh register: about a fifth faster than plain x86-64 here.
[[gnu::target("bmi,bmi2")]] void absorbBmi(std::array<std::uint64_t, 25>& state, const std::uint8_t* data,
                                           std::size_t blocks) {
    absorbBody(state, data, blocks);
}
#endif

// A processor needs both extensions for absorbBmi, since that function is compiled with both
// enabled and may use either anywhere.
AbsorbFn chooseAbsorb() {
#if defined(__x86_64__)
    // Needed before __builtin_cpu_supports when a hash runs during early start-up; repeating it
    // does no harm.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2")) return absorbBmi;
#endif
    return absorbPlain;
}

AbsorbFn bestAbsorb() {
    // The processor is queried once, on first use; initialisation of a local static is
    // thread-safe.
    static const AbsorbFn absorb = chooseAbsorb();
    return absorb;
}

}  // namespace

Keccak256::Keccak256() = default;

void Keccak256::absorb(const std::uint8_t* data, std::size_t blocks) {
    (baseline_ ? absorbPlain : bestAbsorb())(state_, data, blocks);
}

Keccak256::~Keccak256() {
    // sizeof gives the 200 bytes wanted here, where state_.size() would give 25 lanes.
    wipe(state_.data(), sizeof(state_));
    wipe(block_.data(), block_.size());
}

// Keeps filled_ below kRate between calls, which finish() relies on to have room for its padding.
// With 100 bytes waiting, an update of 300 uses 36 to complete the block, absorbs one whole block
// of 136 directly and keeps the last 128.
void Keccak256::update(std::span<const std::uint8_t> data) {
    std::size_t i = 0;
    // Waiting bytes come earlier in the message, so their block must be completed and absorbed
    // before any new block is.
    if (filled_ != 0) {
        while (i < data.size() && filled_ < kRate) block_[filled_++] = data[i++];
        // The input ran out before the block was full; nothing is absorbed yet.
        if (filled_ < kRate) return;
        absorb(block_.data(), 1);
        filled_ = 0;
    }
    // Whole blocks are absorbed from the caller's memory without passing through block_. A count
    // of zero is fine: the state is loaded and stored back unchanged.
    const std::size_t whole = (data.size() - i) / kRate;
    absorb(data.data() + i, whole);
    i += whole * kRate;
    while (i < data.size()) block_[filled_++] = data[i++];
}

Hash32 Keccak256::finish() {
    // Clears what earlier blocks left behind the waiting bytes; stale bytes there would change the
    // digest.
    for (std::size_t i = filled_; i < kRate; ++i) block_[i] = 0;
    block_[filled_] |= 0x01;  // the original Keccak domain padding
    // Or-ing, not assigning, matters when 135 bytes are waiting: both padding marks then share the
    // last byte, which becomes 0x81.
    block_[kRate - 1] |= 0x80;
    absorb(block_.data(), 1);
    Hash32 out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Lanes are written out lowest byte first, whatever the host's byte order: out[9] is bits
        // 8 to 15 of state_[1].
        out[i] = static_cast<std::uint8_t>(state_[i / 8] >> (8 * (i % 8)));
    }
    // Back to the state of a new object, so the next update() starts a separate message.
    state_.fill(0);
    filled_ = 0;
    return out;
}

Hash32 keccak256(std::span<const std::uint8_t> data) {
    Keccak256 hasher;
    hasher.update(data);
    return hasher.finish();
}

Hash32 keccak256Baseline(std::span<const std::uint8_t> data) {
    // The private constructor, reached as a friend, fixes the plain permutation for this object
    // alone.
    Keccak256 hasher(true);
    hasher.update(data);
    return hasher.finish();
}

Hash32 keccak256(std::string_view text) {
    // Hashes the characters as they stand, with no terminator or length added.
    return keccak256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace mistrova::crypto
