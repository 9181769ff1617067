#pragma once
// Keccak-256 with the original padding (0x01), the hash the Ethereum family
// uses for addresses, MACs and transaction hashes. Not FIPS-202 SHA3-256.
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
    std::array<std::uint64_t, 25> state_{};
    std::array<std::uint8_t, 136> block_{};
    std::size_t filled_ = 0;
};

[[nodiscard]] Hash32 keccak256(std::span<const std::uint8_t> data);
[[nodiscard]] Hash32 keccak256(std::string_view text);

}  // namespace mistrova::crypto
