// What the scrypt table pool costs in resident memory, reported beside the
// time: one derivation at the cost the program writes (N = 2^18, r = 8, a
// 256 MiB table), the resident size it adds while its table is kept, and
// what remains above the start once the idle table has been released. Under
// a sanitizer the allocator keeps freed memory back, so the last figure is
// meaningful only in the ordinary build.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "bench_support.h"
#include "crypto/kdf.h"
#include "crypto/scrypt_buffer_pool.h"

namespace {

using namespace mistrova;

constexpr double kKiBPerMiB = 1024.0;

// The resident size of this process in KiB (VmRSS), or -1.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void BM_ScryptTableResidentSize(benchmark::State& state) {
    const std::array<std::uint8_t, 32> salt{7};
    double kept = 0;
    double afterRelease = 0;
    double releaseSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::dropIdleScryptTables();
        const long before = residentKiB();
        state.ResumeTiming();

        auto key = crypto::scrypt(std::span<const std::uint8_t>(salt).first(8), salt, 262144, 8, 1, 32);
        if (!key) {
            state.SkipWithError(key.error().message.c_str());
            break;
        }

        state.PauseTiming();
        kept += static_cast<double>(residentKiB() - before) / kKiBPerMiB;
        const auto released = std::chrono::steady_clock::now();
        bench::dropIdleScryptTables();
        releaseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - released).count();
        afterRelease += static_cast<double>(residentKiB() - before) / kKiBPerMiB;
        state.ResumeTiming();
    }
    state.counters["kept_MiB"] = benchmark::Counter(kept, benchmark::Counter::kAvgIterations);
    state.counters["after_release_MiB"] = benchmark::Counter(afterRelease, benchmark::Counter::kAvgIterations);
    state.counters["release_s"] = benchmark::Counter(releaseSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScryptTableResidentSize)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
