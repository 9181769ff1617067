// The benchmark program: Google Benchmark's console report, then the ratios
// that matter side by side, computed from this one run (never from figures
// of another run or another machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "crypto/scrypt_buffer_pool.h"

namespace mistrova::bench {

// Works by setting the pool's idle time to zero and waiting until the tables it holds are no more
// than those leased. A table still in use counts on both sides, so it doesn't hold up the wait.
void dropIdleScryptTables() {
    auto& pool = crypto::ScryptBufferPool::shared();
    const auto idle = pool.idleRelease();
    pool.setIdleRelease(std::chrono::milliseconds(0));
    while (pool.stats().buffers != pool.stats().leased) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The pool is shared by the whole process: left at zero, the idle time would also apply to the
    // warm benchmarks, which need their table kept between derivations.
    pool.setIdleRelease(idle);
}

ScratchDir::ScratchDir() {
    // mkdtemp writes the chosen name over the six X's in place, so the pattern has to be a
    // writable string and is stored only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "mistrova-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error_code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// Seconds per iteration of every benchmark that ran, by its name without the
// "/iterations:..." and "/real_time" decorations.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows (mean, median and so on) would otherwise be counted as further
            // repetitions, and zero iterations would divide by zero below.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            // The accumulated time is in seconds whatever unit the benchmark displays: 1.5 s over
            // 3 iterations is stored as 0.5.
            seconds_[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
        }
    }

    void printRatios() const {
        std::printf("\nRatios of this run (median of its repetitions; lower is faster for times):\n");
        ratio("cold unlock / raw libsodium scrypt", "BM_UnlockKeyFileCold", "BM_RawLibsodiumScrypt", "<= 0.85");
        ratio("warm unlock / raw libsodium scrypt", "BM_UnlockKeyFileWarm", "BM_RawLibsodiumScrypt", "<= 0.50");
        ratio("notes password change, 20 notes: after / before", "BM_DataSpaceChangePassword/1",
              "BM_DataSpaceChangePassword/0", "<= 0.40");
        ratio("  the same on one thread / before", "BM_DataSpaceChangePasswordOneThread",
              "BM_DataSpaceChangePassword/0", "");
        ratio("saving 20 notes: after / before", "BM_DataSpaceSaveTwentyNotes/1", "BM_DataSpaceSaveTwentyNotes/0", "");
        ratio("reading one note: after / before", "BM_DataSpaceReadNote/1", "BM_DataSpaceReadNote/0", "");
        // Throughput: the inverse ratio of times.
        ratio("Keccak-256 / OpenSSL SHA3-256 throughput, 64 B", "BM_OpenSslSha3_256/64", "BM_Keccak256/64", "");
        // Both sides hash the same number of bytes, so OpenSSL's time goes on top: 9 us against 10
        // us for Keccak gives 0.90.
        ratio("Keccak-256 / OpenSSL SHA3-256 throughput, 8 KiB", "BM_OpenSslSha3_256/8192", "BM_Keccak256/8192",
              ">= 0.90");
    }

private:
    std::optional<double> median(const std::string& name) const {
        auto it = seconds_.find(name);
        if (it == seconds_.end() || it->second.empty()) return std::nullopt;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        // An even count takes the upper of the two middle values: the third of four.
        return v[v.size() / 2];
    }

    void ratio(const char* label, const std::string& numerator, const std::string& denominator,
               const char* target) const {
        const auto a = median(numerator);
        const auto b = median(denominator);
        // A benchmark left out by a filter, or one that failed, has no times here.
        if (!a || !b) {
            std::printf("  %-52s (not run)\n", label);
            return;
        }
        // The target is only printed, never compared; an empty one drops its label too.
        std::printf("  %-52s %6.2f   (%.4g s / %.4g s)%s%s\n", label, *a / *b, *a, *b, *target ? "   target " : "",
                    target);
    }

    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace
}  // namespace mistrova::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever is left is a
    // mistake.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    mistrova::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
