// What a key file from elsewhere can cost when the wallet opens it: the
// largest parameters the derivation ceilings let through (memory: N = 2^19
// with r = 8; work: N = 2^18, r = 8, p = 32; PBKDF2: ten million rounds),
// beside a file beyond the ceiling, which must be refused at once. Each
// file's MAC is wrong, so the measured time is the derivation plus the
// wrong-password answer, which is what a hostile file makes a user wait.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/eth/eth_key.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/scrypt_cost.h"
#include "crypto/random.h"

namespace {

using namespace mistrova;

// A light key file of ours with its derivation parameters replaced.
std::string keyFileWith(const nlohmann::json& kdfParams, const std::string& kdf = "scrypt") {
    accounts::eth::EthChainAdapter adapter;
    auto key = adapter.NewKey(crypto::systemRandom());
    const auto light = accounts::keystore::kLightScryptCost;
    nlohmann::json file = nlohmann::json::parse(*accounts::keystore::EncryptKey(**key, "password", light.n, light.p));
    nlohmann::json params = kdfParams;
    params["salt"] = file["crypto"]["kdfparams"]["salt"];
    file["crypto"]["kdf"] = kdf;
    file["crypto"]["kdfparams"] = params;
    return file.dump();
}

void open(benchmark::State& state, const std::string& file) {
    for (auto _ : state) {
        auto decrypted = accounts::keystore::DecryptKey(file, "another password", accounts::eth::EthChainAdapter());
        benchmark::DoNotOptimize(decrypted);
        if (decrypted) state.SkipWithError("a wrong password opened the file");
    }
}

void BM_ForeignFileAtTheMemoryCeiling(benchmark::State& state) {
    open(state, keyFileWith({{"dklen", 32}, {"n", 1 << 19}, {"p", 1}, {"r", 8}}));
}
BENCHMARK(BM_ForeignFileAtTheMemoryCeiling)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ForeignFileAtTheWorkCeiling(benchmark::State& state) {
    open(state, keyFileWith({{"dklen", 32}, {"n", 1 << 18}, {"p", 32}, {"r", 8}}));
}
BENCHMARK(BM_ForeignFileAtTheWorkCeiling)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ForeignFileAtThePbkdf2Ceiling(benchmark::State& state) {
    open(state, keyFileWith({{"c", 10'000'000}, {"dklen", 32}, {"prf", "hmac-sha256"}}, "pbkdf2"));
}
BENCHMARK(BM_ForeignFileAtThePbkdf2Ceiling)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ForeignFileBeyondTheCeiling(benchmark::State& state) {
    open(state, keyFileWith({{"dklen", 32}, {"n", std::uint64_t{1} << 30}, {"p", 1}, {"r", 8}}));
}
BENCHMARK(BM_ForeignFileBeyondTheCeiling)->Unit(benchmark::kMicrosecond)->Iterations(100)->UseRealTime();

}  // namespace
