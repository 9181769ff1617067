#pragma once
// scrypt's memory-hard core, ROMix with BlockMix over Salsa20/8 (RFC 7914
// sections 3-5), in several kernels of the same arithmetic: a portable one
// and, on x86-64, SSE2 and AVX-512VL ones chosen at run time. The caller
// owns every buffer, so the large table can be reused between derivations.
#include <cstdint>
#include <span>
#include <string_view>

namespace mistrova::crypto {

enum class RomixKernel { Portable, Sse2, Avx512 };

[[nodiscard]] std::string_view romixKernelName(RomixKernel kernel);

// The kernels this processor can run, the portable one first.
[[nodiscard]] std::span<const RomixKernel> availableRomixKernels();

// The fastest of availableRomixKernels().
[[nodiscard]] RomixKernel bestRomixKernel();

// Bytes of the table V and of the working pair X, Y for the given cost.
[[nodiscard]] constexpr std::uint64_t romixTableBytes(std::uint64_t r, std::uint64_t n) { return 128 * r * n; }
[[nodiscard]] constexpr std::uint64_t romixWorkBytes(std::uint64_t r) { return 256 * r; }

// Replaces the 128·r bytes of block with ROMix(block) for cost n (a power of
// two, 2 <= n <= 2^32) with the given kernel, which must be one of
// availableRomixKernels(). table holds romixTableBytes(r, n) bytes and work
// romixWorkBytes(r), both 16-byte aligned; both are left holding values
// derived from the password, which the caller wipes.
void romix(RomixKernel kernel, std::uint8_t* block, std::uint64_t r, std::uint64_t n, void* table, void* work);

namespace detail {
// One translation unit per instruction set (see romix_sse_body.h).
void romixSse2(std::uint8_t* block, std::uint64_t r, std::uint64_t n, void* table, void* work);
void romixAvx512(std::uint8_t* block, std::uint64_t r, std::uint64_t n, void* table, void* work);
}  // namespace detail

}  // namespace mistrova::crypto
