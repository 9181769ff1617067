// The AVX-512VL ROMix kernel: vprold rotates a 128-bit vector of words in
// one instruction, where SSE2 needs three. This file alone is compiled with
// -mavx512f -mavx512vl and is only called after the processor said it has both.
#include <immintrin.h>

#include <cstring>

#include "crypto/romix.h"

namespace mistrova::crypto::detail {
namespace {

template <int N>
inline __m128i rotl(__m128i v) {
    return _mm_rol_epi32(v, N);
}

#include "crypto/romix_sse_body.h"

}  // namespace

void romixAvx512(std::uint8_t* block, std::uint64_t r, std::uint64_t n, void* table, void* work) {
    romixVectors(block, r, n, table, work);
}

}  // namespace mistrova::crypto::detail
