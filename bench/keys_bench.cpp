// Cost of opening a key file at the cost we write (N = 2^18, r = 8, p = 1)
// beside a bare libsodium scrypt of the same cost, and Keccak-256 throughput.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <vector>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/eth/eth_key.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/scrypt_cost.h"
#include "crypto/keccak.h"
#include "crypto/random.h"

namespace {

using namespace mistrova;

void BM_DecryptKeyFileStandardCost(benchmark::State& state) {
    accounts::eth::EthChainAdapter adapter;
    auto key = adapter.NewKey(crypto::systemRandom());
    const auto cost = accounts::keystore::kStandardScryptCost;
    const std::string file = *accounts::keystore::EncryptKey(**key, "password", cost.n, cost.p);
    for (auto _ : state) {
        auto decrypted = accounts::keystore::DecryptKey(file, "password", adapter);
        benchmark::DoNotOptimize(decrypted);
    }
}
BENCHMARK(BM_DecryptKeyFileStandardCost)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawSodiumScryptStandardCost(benchmark::State& state) {
    crypto::ensureSodium();
    std::array<std::uint8_t, 32> salt{};
    std::array<std::uint8_t, 32> out{};
    const char password[] = "password";
    for (auto _ : state) {
        int rc = crypto_pwhash_scryptsalsa208sha256_ll(reinterpret_cast<const std::uint8_t*>(password),
                                                       sizeof password - 1, salt.data(), salt.size(), 262144, 8, 1,
                                                       out.data(), out.size());
        benchmark::DoNotOptimize(rc);
    }
}
BENCHMARK(BM_RawSodiumScryptStandardCost)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Keccak256(benchmark::State& state) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5a);
    for (auto _ : state) benchmark::DoNotOptimize(crypto::keccak256(data));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Keccak256)->Arg(64)->Arg(8192);

}  // namespace
