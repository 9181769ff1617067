#include "crypto/keccak.h"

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

// Rotation offsets and lane order of the combined rho and pi steps.
constexpr int kRotations[24] = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 2, 14,
                                27, 41, 56, 8, 25, 43, 62, 18, 39, 61, 20, 44};
constexpr int kPiLanes[24] = {10, 7, 11, 17, 18, 3, 5, 16, 8, 21, 24, 4,
                              15, 23, 19, 13, 12, 2, 20, 14, 22, 9, 6, 1};

constexpr std::uint64_t rotl(std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

void permute(std::array<std::uint64_t, 25>& a) {
    for (std::uint64_t rc : kRoundConstants) {
        std::uint64_t c[5];
        for (int x = 0; x < 5; ++x) c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
        for (int x = 0; x < 5; ++x) {
            std::uint64_t d = c[(x + 4) % 5] ^ rotl(c[(x + 1) % 5], 1);
            for (int y = 0; y < 25; y += 5) a[y + x] ^= d;
        }
        std::uint64_t carry = a[1];
        for (int i = 0; i < 24; ++i) {
            std::uint64_t next = a[kPiLanes[i]];
            a[kPiLanes[i]] = rotl(carry, kRotations[i]);
            carry = next;
        }
        for (int y = 0; y < 25; y += 5) {
            std::uint64_t row[5];
            for (int x = 0; x < 5; ++x) row[x] = a[y + x];
            for (int x = 0; x < 5; ++x) a[y + x] = row[x] ^ (~row[(x + 1) % 5] & row[(x + 2) % 5]);
        }
        a[0] ^= rc;
    }
}

// Lanes are little-endian whatever the host order is.
void absorbBlock(std::array<std::uint64_t, 25>& state, const std::uint8_t* block) {
    for (std::size_t i = 0; i < kRate / 8; ++i) {
        std::uint64_t lane = 0;
        for (int b = 7; b >= 0; --b) lane = (lane << 8) | block[i * 8 + b];
        state[i] ^= lane;
    }
    permute(state);
}

}  // namespace

Keccak256::Keccak256() = default;

Keccak256::~Keccak256() {
    wipe(state_.data(), sizeof(state_));
    wipe(block_.data(), block_.size());
}

void Keccak256::update(std::span<const std::uint8_t> data) {
    std::size_t i = 0;
    if (filled_ != 0) {
        while (i < data.size() && filled_ < kRate) block_[filled_++] = data[i++];
        if (filled_ < kRate) return;
        absorbBlock(state_, block_.data());
        filled_ = 0;
    }
    for (; data.size() - i >= kRate; i += kRate) absorbBlock(state_, data.data() + i);
    while (i < data.size()) block_[filled_++] = data[i++];
}

Hash32 Keccak256::finish() {
    for (std::size_t i = filled_; i < kRate; ++i) block_[i] = 0;
    block_[filled_] |= 0x01;  // the original Keccak domain padding
    block_[kRate - 1] |= 0x80;
    absorbBlock(state_, block_.data());
    Hash32 out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(state_[i / 8] >> (8 * (i % 8)));
    }
    state_.fill(0);
    filled_ = 0;
    return out;
}

Hash32 keccak256(std::span<const std::uint8_t> data) {
    Keccak256 hasher;
    hasher.update(data);
    return hasher.finish();
}

Hash32 keccak256(std::string_view text) {
    return keccak256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace mistrova::crypto
