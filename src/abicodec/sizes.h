#pragma once
// Arithmetic on encoding sizes. The factors come from type texts and data
// a node sends, so a sum or product that does not fit is reported as such,
// never wrapped into a small number that later checks would let through.
#include <cstddef>
#include <optional>

namespace mistrova::abi {

[[nodiscard]] inline std::optional<std::size_t> addSizes(std::size_t a, std::size_t b) {
    std::size_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

[[nodiscard]] inline std::optional<std::size_t> multiplySizes(std::size_t a, std::size_t b) {
    std::size_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
    return product;
}

}  // namespace mistrova::abi
