// Keccak-256 against OpenSSL's SHA3-256 (the same permutation, another
// padding) at a MAC's size and at 8 KiB. OpenSSL gets its best path: the
// digest fetched once and one context reused.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

#include "crypto/keccak.h"

namespace {

using namespace mistrova;

void BM_Keccak256(benchmark::State& state) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5a);
    for (auto _ : state) benchmark::DoNotOptimize(crypto::keccak256(data));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Keccak256)->Arg(64)->Arg(8192)->MinTime(1.0);

void BM_OpenSslSha3_256(benchmark::State& state) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5a);
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA3-256", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char out[32];
    unsigned int length = 0;
    if (md == nullptr || ctx == nullptr) state.SkipWithError("OpenSSL has no SHA3-256");
    for (auto _ : state) {
        if (md == nullptr || ctx == nullptr) continue;
        EVP_DigestInit_ex2(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, out, &length);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
}
BENCHMARK(BM_OpenSslSha3_256)->Arg(64)->Arg(8192)->MinTime(1.0);

}  // namespace
