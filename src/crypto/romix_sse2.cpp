// The SSE2 ROMix kernel: every x86-64 processor has it. A rotation is two
// shifts and an or.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstring>

#include "crypto/romix.h"

namespace mistrova::crypto::detail {
namespace {

template <int N>
inline __m128i rotl(__m128i v) {
    return _mm_or_si128(_mm_slli_epi32(v, N), _mm_srli_epi32(v, 32 - N));
}

#include "crypto/romix_sse_body.h"

}  // namespace

void romixSse2(std::uint8_t* block, std::uint64_t r, std::uint64_t n, void* table, void* work) {
    romixVectors(block, r, n, table, work);
}

}  // namespace mistrova::crypto::detail
