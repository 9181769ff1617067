// ROMix over 128-bit vectors, shared by the SSE2 and AVX-512VL kernels.
// Include only inside an anonymous namespace of a translation unit that has
// defined `template <int N> __m128i rotl(__m128i)`: every function here then
// has internal linkage, so the linker can never hand the AVX-512 build of one
// of them to the SSE2 kernel (or the reverse).
//
// Layout: every 64-byte Salsa20 block is kept with its sixteen words in the
// order 0 5 10 15 | 4 9 14 3 | 8 13 2 7 | 12 1 6 11, so that each 128-bit
// register holds one diagonal and a column round is four vector additions
// and rotations; a pshufd turns the state for the row round and back. Word
// 0 stays first, which is where integerify reads. The table V is filled and
// read in this order; only the block handed in and out is in the standard one.

// Inlined by force: called out of line, its four registers would be passed
// through memory on every one of the 2·N·2r calls.
[[gnu::always_inline]] inline void salsa20_8(__m128i& x0, __m128i& x1, __m128i& x2, __m128i& x3) {
    const __m128i in0 = x0, in1 = x1, in2 = x2, in3 = x3;
#pragma GCC unroll 4
    for (int i = 0; i < 8; i += 2) {
        // Columns.
        x1 = _mm_xor_si128(x1, rotl<7>(_mm_add_epi32(x0, x3)));
        x2 = _mm_xor_si128(x2, rotl<9>(_mm_add_epi32(x1, x0)));
        x3 = _mm_xor_si128(x3, rotl<13>(_mm_add_epi32(x2, x1)));
        x0 = _mm_xor_si128(x0, rotl<18>(_mm_add_epi32(x3, x2)));
        x1 = _mm_shuffle_epi32(x1, 0x93);
        x2 = _mm_shuffle_epi32(x2, 0x4e);
        x3 = _mm_shuffle_epi32(x3, 0x39);
        // Rows.
        x3 = _mm_xor_si128(x3, rotl<7>(_mm_add_epi32(x0, x1)));
        x2 = _mm_xor_si128(x2, rotl<9>(_mm_add_epi32(x3, x0)));
        x1 = _mm_xor_si128(x1, rotl<13>(_mm_add_epi32(x2, x3)));
        x0 = _mm_xor_si128(x0, rotl<18>(_mm_add_epi32(x1, x2)));
        x1 = _mm_shuffle_epi32(x1, 0x39);
        x2 = _mm_shuffle_epi32(x2, 0x4e);
        x3 = _mm_shuffle_epi32(x3, 0x93);
    }
    x0 = _mm_add_epi32(x0, in0);
    x1 = _mm_add_epi32(x1, in1);
    x2 = _mm_add_epi32(x2, in2);
    x3 = _mm_add_epi32(x3, in3);
}

// out = BlockMix(in): 2r blocks of four vectors each; even outputs go to the
// first half, odd ones to the second.
inline void blockMix(const __m128i* in, __m128i* out, std::uint64_t r) {
    const __m128i* last = in + (2 * r - 1) * 4;
    __m128i x0 = last[0], x1 = last[1], x2 = last[2], x3 = last[3];
    for (std::uint64_t i = 0; i < r; ++i) {
        const __m128i* even = in + 8 * i;
        x0 = _mm_xor_si128(x0, even[0]);
        x1 = _mm_xor_si128(x1, even[1]);
        x2 = _mm_xor_si128(x2, even[2]);
        x3 = _mm_xor_si128(x3, even[3]);
        salsa20_8(x0, x1, x2, x3);
        __m128i* lo = out + 4 * i;
        lo[0] = x0, lo[1] = x1, lo[2] = x2, lo[3] = x3;
        const __m128i* odd = even + 4;
        x0 = _mm_xor_si128(x0, odd[0]);
        x1 = _mm_xor_si128(x1, odd[1]);
        x2 = _mm_xor_si128(x2, odd[2]);
        x3 = _mm_xor_si128(x3, odd[3]);
        salsa20_8(x0, x1, x2, x3);
        __m128i* hi = out + 4 * (r + i);
        hi[0] = x0, hi[1] = x1, hi[2] = x2, hi[3] = x3;
    }
}

// out = BlockMix(a xor b), without writing a xor b anywhere.
inline void blockMixXor(const __m128i* a, const __m128i* b, __m128i* out, std::uint64_t r) {
    const std::uint64_t lastAt = (2 * r - 1) * 4;
    __m128i x0 = _mm_xor_si128(a[lastAt + 0], b[lastAt + 0]);
    __m128i x1 = _mm_xor_si128(a[lastAt + 1], b[lastAt + 1]);
    __m128i x2 = _mm_xor_si128(a[lastAt + 2], b[lastAt + 2]);
    __m128i x3 = _mm_xor_si128(a[lastAt + 3], b[lastAt + 3]);
    for (std::uint64_t i = 0; i < r; ++i) {
        const std::uint64_t even = 8 * i;
        x0 = _mm_xor_si128(x0, _mm_xor_si128(a[even + 0], b[even + 0]));
        x1 = _mm_xor_si128(x1, _mm_xor_si128(a[even + 1], b[even + 1]));
        x2 = _mm_xor_si128(x2, _mm_xor_si128(a[even + 2], b[even + 2]));
        x3 = _mm_xor_si128(x3, _mm_xor_si128(a[even + 3], b[even + 3]));
        salsa20_8(x0, x1, x2, x3);
        __m128i* lo = out + 4 * i;
        lo[0] = x0, lo[1] = x1, lo[2] = x2, lo[3] = x3;
        const std::uint64_t odd = even + 4;
        x0 = _mm_xor_si128(x0, _mm_xor_si128(a[odd + 0], b[odd + 0]));
        x1 = _mm_xor_si128(x1, _mm_xor_si128(a[odd + 1], b[odd + 1]));
        x2 = _mm_xor_si128(x2, _mm_xor_si128(a[odd + 2], b[odd + 2]));
        x3 = _mm_xor_si128(x3, _mm_xor_si128(a[odd + 3], b[odd + 3]));
        salsa20_8(x0, x1, x2, x3);
        __m128i* hi = out + 4 * (r + i);
        hi[0] = x0, hi[1] = x1, hi[2] = x2, hi[3] = x3;
    }
}

// Position of standard word i of a Salsa20 block in the diagonal layout is
// the j with 5·j ≡ i (mod 16).
inline void toDiagonal(const std::uint8_t* in, __m128i* out, std::uint64_t r) {
    auto* words = reinterpret_cast<std::uint32_t*>(out);
    for (std::uint64_t k = 0; k < 2 * r; ++k) {
        for (int i = 0; i < 16; ++i) {
            std::uint32_t w;
            std::memcpy(&w, in + 4 * (k * 16 + (i * 5) % 16), 4);  // x86 is little-endian
            words[k * 16 + i] = w;
        }
    }
}

inline void fromDiagonal(const __m128i* in, std::uint8_t* out, std::uint64_t r) {
    const auto* words = reinterpret_cast<const std::uint32_t*>(in);
    for (std::uint64_t k = 0; k < 2 * r; ++k) {
        for (int i = 0; i < 16; ++i) std::memcpy(out + 4 * (k * 16 + (i * 5) % 16), &words[k * 16 + i], 4);
    }
}

// The first word of the last 64-byte block; n <= 2^32 so its low 32 bits are
// all of Integerify that matters.
inline std::uint64_t integerify(const __m128i* x, std::uint64_t r) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(x[(2 * r - 1) * 4]));
}

// Asks for every 64-byte line of a table entry at once, the last first (the
// first one BlockMix reads). Left to the hardware, the lines of a random
// entry arrive one miss after another; asked together, their misses overlap,
// and the second loop waits about one memory latency per entry instead of several.
inline void prefetchEntry(const __m128i* entry, std::uint64_t r) {
    const char* bytes = reinterpret_cast<const char*>(entry);
    for (std::uint64_t k = 2 * r; k-- > 0;) _mm_prefetch(bytes + 64 * k, _MM_HINT_T0);
}

inline void romixVectors(std::uint8_t* block, std::uint64_t r, std::uint64_t n, void* table, void* work) {
    const std::uint64_t stride = 8 * r;  // vectors per 128·r-byte entry
    auto* v = static_cast<__m128i*>(table);
    auto* x = static_cast<__m128i*>(work);
    __m128i* y = x + stride;

    // V[0] = B; V[i+1] = BlockMix(V[i]); X = BlockMix(V[n-1]): written in place, no copies.
    toDiagonal(block, v, r);
    for (std::uint64_t i = 0; i + 1 < n; ++i) blockMix(v + i * stride, v + (i + 1) * stride, r);
    blockMix(v + (n - 1) * stride, x, r);

    // X = BlockMix(X xor V[Integerify(X) mod n]), n times; n is even, so the
    // pair X, Y ends where it started.
    const std::uint64_t mask = n - 1;
    for (std::uint64_t i = 0; i < n; i += 2) {
        const __m128i* vj = v + (integerify(x, r) & mask) * stride;
        prefetchEntry(vj, r);
        blockMixXor(x, vj, y, r);
        vj = v + (integerify(y, r) & mask) * stride;
        prefetchEntry(vj, r);
        blockMixXor(y, vj, x, r);
    }
    fromDiagonal(x, block, r);
}
