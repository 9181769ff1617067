#pragma once
// Keccak-256 with the original padding (0x01), the hash the Ethereum family
// uses for addresses, MACs and transaction hashes. Not FIPS-202 SHA3-256.
// The permutation is unrolled with its lanes in locals; on processors with
// BMI1 and BMI2 a build of it using andn and rorx runs.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace mistrova::crypto {

using Hash32 = std::array<std::uint8_t, 32>;

// Incremental form, for hashing pieces without joining them first.
class Keccak256 {
public:
    Keccak256();
    ~Keccak256();  // wipes the state: it may have absorbed key material
    Keccak256(const Keccak256&) = delete;
    Keccak256& operator=(const Keccak256&) = delete;

    void update(std::span<const std::uint8_t> data);
    [[nodiscard]] Hash32 finish();

private:
    friend Hash32 keccak256Baseline(std::span<const std::uint8_t> data);
    explicit Keccak256(bool baseline) : baseline_(baseline) {}
    void absorb(const std::uint8_t* data, std::size_t blocks);

    bool baseline_ = false;  // the plain x86-64 permutation whatever the processor has
    std::array<std::uint64_t, 25> state_{};
    std::array<std::uint8_t, 136> block_{};
    std::size_t filled_ = 0;
};

[[nodiscard]] Hash32 keccak256(std::span<const std::uint8_t> data);
[[nodiscard]] Hash32 keccak256(std::string_view text);

// For tests: the same hash through the permutation built for any x86-64,
// which the processors that have BMI1 and BMI2 never run otherwise.
[[nodiscard]] Hash32 keccak256Baseline(std::span<const std::uint8_t> data);

}  // namespace mistrova::crypto
