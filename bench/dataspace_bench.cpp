// The note store at the cost it writes, with 20 notes: changing the space
// password, saving the 20 notes and reading one. Argument 0 is the program
// as it was (libsodium's scrypt, fresh memory every derivation, one record
// after the other); 1 is the program as it is. Every iteration starts with
// no scrypt table mapped, as after the wallet has been idle.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench_support.h"
#include "common/config.h"
#include "common/dataspace_record.h"
#include "common/msg.h"
#include "crypto/kdf.h"
#include "pageservices/dataspace.h"
#include "store/db.h"

namespace {

using namespace mistrova;

constexpr int kNotes = 20;

std::string noteName(int i) { return "note " + std::to_string(i); }

bool succeeded(const std::string& answer) { return answer.find("\"Code\":0") != std::string::npos; }

// The password change as the program did it before: one record after the
// other. Under ScopedLibsodiumScryptForBench it is the old program exactly.
std::string changeOneRecordAtATime(const std::string& oldpass, const std::string& newpass) {
    if (auto checked = dataspace::checkDataSpaceAuth(oldpass); !checked) return checked.error().message;
    auto db = dataspace::openStore();
    if (!db) return db.error().message;
    Db::Batch batch;
    std::string failure;
    auto walked = db->forEach([&](const std::string& key, const std::string& value) {
        auto plain = dataspace::openRecord(value, oldpass);
        auto sealed = plain ? dataspace::sealRecord(plain->span(), newpass) : Result<std::string>(fail(plain.error()));
        if (!sealed) {
            failure = sealed.error().message;
            return false;
        }
        batch.puts.emplace_back(key, std::move(*sealed));
        return true;
    });
    if (!walked) return walked.error().message;
    if (!failure.empty()) return failure;
    if (auto written = db->write(batch); !written) return written.error().message;
    return R"({"Code":0})";
}

// A space of 20 notes at the standard cost in a scratch folder; the
// password in use alternates between two as the benchmarks change it.
struct Space {
    bench::ScratchDir dir;
    std::string password = "first password";
    std::string other = "second password";

    explicit Space(int notes) {
        use();
        InitMsg();
        (void)DoInitDataSpace(password);
        for (int i = 0; i < notes; ++i) (void)DoSaveDataSpace(noteName(i), "content of note " + std::to_string(i), password);
    }
    void use() const { G_DataDir = dir.str() + "/"; }
};

Space& twentyNotes() {
    static Space space(kNotes);
    space.use();
    return space;
}

// Each measured call starts without an idle scrypt table, as a user's first
// action after a while does.
void startWithoutScryptTables(benchmark::State& state) {
    state.PauseTiming();
    bench::dropIdleScryptTables();
    state.ResumeTiming();
}

void skipUnlessSucceeded(benchmark::State& state, const std::string& answer) {
    if (!succeeded(answer)) state.SkipWithError(answer.c_str());
}

// Argument 0: libsodium's scrypt while the benchmark runs.
void useOldScryptFor(const benchmark::State& state, std::optional<crypto::ScopedLibsodiumScryptForBench>& legacy) {
    if (state.range(0) == 0) legacy.emplace();
}

void BM_DataSpaceChangePassword(benchmark::State& state) {
    Space& space = twentyNotes();
    std::optional<crypto::ScopedLibsodiumScryptForBench> legacy;
    useOldScryptFor(state, legacy);
    for (auto _ : state) {
        startWithoutScryptTables(state);
        const std::string answer = state.range(0) == 0 ? changeOneRecordAtATime(space.password, space.other)
                                                       : DoChangeSpacePass(space.password, space.other);
        skipUnlessSucceeded(state, answer);
        std::swap(space.password, space.other);
    }
}
BENCHMARK(BM_DataSpaceChangePassword)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// What the two threads bring, apart from the new scrypt: the old walk with it.
void BM_DataSpaceChangePasswordOneThread(benchmark::State& state) {
    Space& space = twentyNotes();
    for (auto _ : state) {
        startWithoutScryptTables(state);
        const std::string answer = changeOneRecordAtATime(space.password, space.other);
        skipUnlessSucceeded(state, answer);
        std::swap(space.password, space.other);
    }
}
BENCHMARK(BM_DataSpaceChangePasswordOneThread)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_DataSpaceSaveTwentyNotes(benchmark::State& state) {
    std::optional<crypto::ScopedLibsodiumScryptForBench> legacy;
    useOldScryptFor(state, legacy);
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Space> space(std::in_place, 0);
        bench::dropIdleScryptTables();
        state.ResumeTiming();
        for (int i = 0; i < kNotes; ++i) {
            const std::string answer = DoSaveDataSpace(noteName(i), "content", space->password);
            skipUnlessSucceeded(state, answer);
        }
        state.PauseTiming();
        space.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataSpaceSaveTwentyNotes)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_DataSpaceReadNote(benchmark::State& state) {
    Space& space = twentyNotes();
    std::optional<crypto::ScopedLibsodiumScryptForBench> legacy;
    useOldScryptFor(state, legacy);
    for (auto _ : state) {
        startWithoutScryptTables(state);
        const std::string answer = DoGetDataItem(space.password, noteName(7));
        skipUnlessSucceeded(state, answer);
    }
}
BENCHMARK(BM_DataSpaceReadNote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
