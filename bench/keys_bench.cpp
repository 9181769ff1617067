// Opening a key file at the cost we write (N = 2^18, r = 8, p = 1) beside a
// bare libsodium scrypt of the same cost. Cold: the first derivation after
// the wallet was idle (a fresh table, its pages faulted in); warm: the next
// one within the idle time (the same table again). Also each ROMix kernel
// on a warm table, for the record.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/eth/eth_key.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/scrypt_cost.h"
#include "bench_support.h"
#include "crypto/kdf.h"
#include "crypto/random.h"
#include "crypto/romix.h"

namespace {

using namespace mistrova;

const std::string& standardKeyFile() {
    static const std::string file = [] {
        accounts::eth::EthChainAdapter adapter;
        auto key = adapter.NewKey(crypto::systemRandom());
        const auto cost = accounts::keystore::kStandardScryptCost;
        return *accounts::keystore::EncryptKey(**key, "password", cost.n, cost.p);
    }();
    return file;
}

void unlock(benchmark::State& state) {
    auto decrypted = accounts::keystore::DecryptKey(standardKeyFile(), "password", accounts::eth::EthChainAdapter());
    if (!decrypted) state.SkipWithError(decrypted.error().message.c_str());
    benchmark::DoNotOptimize(decrypted);
}

void BM_UnlockKeyFileCold(benchmark::State& state) {
    standardKeyFile();
    for (auto _ : state) {
        state.PauseTiming();
        bench::dropIdleScryptTables();
        state.ResumeTiming();
        unlock(state);
    }
}
BENCHMARK(BM_UnlockKeyFileCold)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UnlockKeyFileWarm(benchmark::State& state) {
    standardKeyFile();
    unlock(state);  // the table is mapped and faulted in before timing starts
    for (auto _ : state) unlock(state);
}
BENCHMARK(BM_UnlockKeyFileWarm)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RawLibsodiumScrypt(benchmark::State& state) {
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
BENCHMARK(BM_RawLibsodiumScrypt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Argument: the index in availableRomixKernels().
void BM_ScryptWarmKernel(benchmark::State& state) {
    const auto kernels = crypto::availableRomixKernels();
    const auto index = static_cast<std::size_t>(state.range(0));
    if (index >= kernels.size()) {
        state.SkipWithError("kernel not available on this processor");
        for (auto _ : state) {}
        return;
    }
    state.SetLabel(std::string(crypto::romixKernelName(kernels[index])));
    std::array<std::uint8_t, 32> salt{};
    const std::array<std::uint8_t, 8> password{'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};
    (void)crypto::scryptWithKernel(kernels[index], password, salt, 262144, 8, 1, 32);
    for (auto _ : state) {
        auto key = crypto::scryptWithKernel(kernels[index], password, salt, 262144, 8, 1, 32);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_ScryptWarmKernel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
