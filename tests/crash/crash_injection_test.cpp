// Crash injection: the bridge host is killed with SIGKILL at random moments
// while it writes key files (create, import, password change, export) and
// the Data Space (save, change, delete, password change); then the disk is checked as the
// next start will find it, and a restarted host is asked for the same data.
//
// What must hold after every kill:
//  - every key file the key store can see (names not starting with ".")
//    decrypts with the old or the new password, and the account that
//    existed before is still there, exactly once;
//  - the export file is absent, the old one, or the whole new key;
//  - every database opens, and every Data Space record opens with the old
//    or the new password, all of them with the same one;
//  - a restarted host lists the account with its name and reads the notes.
//
// MISTROVA_CRASH_KILLS (default 25) kills per operation; the delays are
// random, spread over the operation's measured duration. Every operation
// must take at least one kill before its answer, or the test proves nothing.
// The seed of the delays is printed; MISTROVA_CRASH_SEED=<seed> replays it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/phrase_store.h"
#include "accounts/sol/sol_chain_adapter.h"
#include "base/diagnostics.h"
#include "common/activity/activity_record.h"
#include "common/dataspace_record.h"
#include "killable_host.h"
#include "store/db.h"
#include "support/anvil_node.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/node_script.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* kKeyDoc = "4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318";
constexpr const char* kAddressDoc = "0x2c7536E3605D9C16a7a3D7b1898e529396a65c23";
constexpr const char* kOldPass = "old-pass-1";
constexpr const char* kNewPass = "new-pass-2";
constexpr const char* kOldSpace = "space-old-1";
constexpr const char* kNewSpace = "space-new-2";
constexpr const char* kOldExport = "an export the user made earlier";
constexpr int kNotes = 4;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int killsPerOperation() {
    const char* value = std::getenv("MISTROVA_CRASH_KILLS");
    return value != nullptr ? std::max(1, std::atoi(value)) : 25;
}

std::uint64_t crashSeed() {
    const char* value = std::getenv("MISTROVA_CRASH_SEED");
    if (value != nullptr && *value != '\0') return std::strtoull(value, nullptr, 10);
    return (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
}

// When the planned kills all came after the answer (a machine much faster
// than when the operation was measured), this many more kills follow, each
// at half the delay spread of the one before.
constexpr int kExtraKills = 10;

// One operation under test: what the host does before it (not killed), the
// request that is killed, and the passwords a key file may have afterwards.
struct Operation {
    std::string label;
    std::function<void(KillableHost&, const fs::path& home)> prepare;
    std::string name;
    std::vector<std::string> args;
    bool solana = false;
    // What else must hold of the home after a kill, when anything.
    std::function<void(const fs::path& home)> check = {};
};

class CrashInjection : public ::testing::Test {
protected:
    // A home with an initialised Data Space holding a few notes; no key
    // files, so that each run may use the host's light key-file cost.
    static void SetUpTestSuite() {
        // Key reading in this process writes diagnostic lines; keep the log readable.
        setDiagnosticSink([](std::string_view) {});
        templateHome_ = new TempDir();
        BridgeProcess host(templateHome_->str());
        ASSERT_EQ(envelopeOf(host.callTexts("doConfig", {json{{"language", "en"}}.dump()})).code, 0);
        ASSERT_EQ(envelopeOf(host.callTexts("doInitDataSpace", {kOldSpace})).code, 0);
        for (int i = 0; i < kNotes; ++i) {
            ASSERT_EQ(envelopeOf(host.callTexts("doSaveDataSpace", {"note-" + std::to_string(i), "old-" +
                                                std::to_string(i), kOldSpace})).code, 0);
        }
        ASSERT_EQ(host.finish(), 0);
    }
    static void TearDownTestSuite() {
        delete templateHome_;
        templateHome_ = nullptr;
    }

    static inline TempDir* templateHome_ = nullptr;
    void SetUp() override {
        std::printf("crash injection seed %llu (replay: MISTROVA_CRASH_SEED=%llu)\n",
                    static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(seed_));
        RecordProperty("seed", std::to_string(seed_));
    }

    const std::uint64_t seed_ = crashSeed();
    std::mt19937_64 random_{seed_};

    static fs::path wallet(const fs::path& home) { return home / ".mistrova"; }

    void freshHome(const fs::path& home) {
        fs::copy(wallet(templateHome_->path()), wallet(home), fs::copy_options::recursive);
    }

    // The account every run starts with, imported by the host itself.
    static void importDoc(KillableHost& host, const fs::path&) {
        ASSERT_EQ(host.call("doImportAccount", {kOldPass, "doc", kKeyDoc}), R"({"Code":0,"Msg":"Success"})");
    }

    // Runs the operation once to the end: how long it takes here and now.
    Clock::duration measure(const Operation& op) {
        TempDir home;
        freshHome(home.path());
        KillableHost host(home.str(), true);
        op.prepare(host, home.path());
        const auto start = Clock::now();
        const json answer = host.call(op.name, op.args);
        const auto took = Clock::now() - start;
        EXPECT_NE(answer.get<std::string>().find(R"("Code":0)"), std::string::npos) << op.label << ": " << answer.dump();
        return took;
    }

    void checkKeyFiles(const fs::path& home, const Operation& op) {
        const accounts::eth::EthChainAdapter eth;
        const accounts::sol::SolChainAdapter sol;
        int docFiles = 0;
        for (const char* kind : {"eth", "sol"}) {
            const fs::path dir = wallet(home) / "account" / kind;
            if (!fs::is_directory(dir)) continue;
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string file = entry.path().filename().string();
                if (file.starts_with(".")) continue;  // a temporary file the key store never reads
                const std::string text = readFile(entry.path());
                const accounts::IChainAdapter& adapter = std::string(kind) == "eth"
                                                             ? static_cast<const accounts::IChainAdapter&>(eth)
                                                             : sol;
                auto key = accounts::keystore::DecryptKey(text, kOldPass, adapter);
                if (!key) key = accounts::keystore::DecryptKey(text, kNewPass, adapter);
                ASSERT_TRUE(key.has_value()) << op.label << ": " << file << " opens with neither password: "
                                             << key.error().message << "\n" << text;
                if (lower((*key)->GetStringAddress()) == lower(kAddressDoc)) ++docFiles;
            }
        }
        EXPECT_EQ(docFiles, 1) << op.label << ": the account that existed before must stay, once";
    }

    void checkExport(const fs::path& home, const Operation& op) {
        const fs::path file = wallet(home) / "export" / kAddressDoc;
        if (!fs::exists(file)) return;
        const std::string text = readFile(file);
        EXPECT_TRUE(text == kKeyDoc || text == kOldExport) << op.label << ": export file holds \"" << text << "\"";
    }

    void checkDatabases(const fs::path& home, const Operation& op) {
        for (const char* name : {"db", "contract", "dataspace"}) {
            auto db = Db::open((wallet(home) / "data" / name).string());
            ASSERT_TRUE(db.has_value()) << op.label << ": " << name << ": " << db.error().message;
        }
        auto db = Db::open((wallet(home) / "data" / "dataspace").string());
        ASSERT_TRUE(db.has_value());
        std::set<std::string> passwords;
        auto walked = db->forEach([&](const std::string& key, const std::string& value) {
            for (const char* pass : {kOldSpace, kNewSpace}) {
                if (auto plain = dataspace::openRecord(value, pass)) {
                    passwords.insert(pass);
                    const std::string text(plain->span().begin(), plain->span().end());
                    if (key.starts_with("note-")) {
                        const std::string n = key.substr(5);
                        EXPECT_TRUE(text == "old-" + n || text == "new-" + n) << op.label << ": " << key << " = " << text;
                    }
                    return true;
                }
            }
            ADD_FAILURE() << op.label << ": record " << key << " opens with neither password";
            return true;
        });
        ASSERT_TRUE(walked.has_value()) << walked.error().message;
        EXPECT_EQ(passwords.size(), 1u) << op.label << ": the space must be under one password";
    }

    // The next start: the account is listed under its name, the notes read.
    void checkRestart(const fs::path& home, const Operation& op) {
        BridgeProcess host(home.string(), KdfCost::Standard);
        if (op.solana) {
            ASSERT_EQ(envelopeOf(host.callTexts("doChangeNet", {"Ethereum"})).code, 0);
        }
        const std::string listed = host.callTexts("doGetAccounts", {}).text();
        const json rows = json::parse(listed, nullptr, false);
        bool found = false;
        if (rows.is_object() && rows.contains("accounts")) {
            for (const auto& row : rows["accounts"]) {
                if (lower(row.value("address", "")) == lower(kAddressDoc)) {
                    found = true;
                    EXPECT_EQ(row.value("name", ""), "doc") << op.label;
                }
            }
        }
        EXPECT_TRUE(found) << op.label << ": accounts after restart: " << listed;
        bool opened = false;
        for (const char* pass : {kOldSpace, kNewSpace}) {
            if (envelopeOf(host.callTexts("doGetDataItem", {pass, "note-1"})).code == 0) opened = true;
        }
        EXPECT_TRUE(opened) << op.label << ": a note no longer opens after restart";
        EXPECT_EQ(host.finish(), 0);
    }

    // Runs the operation in a fresh home, kills the host after the delay and
    // checks the home; answers whether the kill came before the answer, or
    // nothing when the home was found damaged.
    std::optional<bool> killOnce(const Operation& op, long delayMicros) {
        TempDir home;
        freshHome(home.path());
        bool inside = false;
        {
            KillableHost host(home.str(), true);
            op.prepare(host, home.path());
            if (::testing::Test::HasFatalFailure()) return std::nullopt;
            host.send(op.name, op.args);
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
            inside = !host.killNow();
        }
        checkKeyFiles(home.path(), op);
        checkExport(home.path(), op);
        checkDatabases(home.path(), op);
        checkRestart(home.path(), op);
        if (op.check) op.check(home.path());
        if (::testing::Test::HasFailure()) return std::nullopt;
        return inside;
    }

    // Kills the operation after random delays; answers how many kills landed
    // inside it (the rest came after its answer). At least one must.
    int inject(const Operation& op) {
        const auto duration = measure(op);
        long spread = std::chrono::duration_cast<std::chrono::microseconds>(duration * 1.2).count() + 1;
        int inside = 0;
        int kills = 0;
        for (; kills < killsPerOperation() + kExtraKills; ++kills) {
            if (kills >= killsPerOperation()) {
                if (inside > 0) break;
                spread = std::max(1L, spread / 2);
            }
            std::uniform_int_distribution<long> delay(0, spread);
            const auto landed = killOnce(op, delay(random_));
            if (!landed) {
                ADD_FAILURE() << op.label << ": kill " << kills << " left a damaged home (seed " << seed_ << ")";
                return inside;
            }
            if (*landed) ++inside;
        }
        std::printf("%s: %d kills, %d inside the operation (it takes %.1f ms)\n", op.label.c_str(), kills, inside,
                    std::chrono::duration<double, std::milli>(duration).count());
        EXPECT_GT(inside, 0) << op.label << ": every kill came after the answer, nothing was tested (seed " << seed_
                             << ")";
        return inside;
    }
};

TEST_F(CrashInjection, KeyFileWritesSurviveAKillAtAnyMoment) {
    auto docThenSolana = [](KillableHost& host, const fs::path& home) {
        importDoc(host, home);
        const std::string switched = host.call("doChangeNet", {"Solana"}).get<std::string>();
        ASSERT_NE(switched.find(R"("Code":0)"), std::string::npos) << switched;
    };
    auto docWithOldExport = [](KillableHost& host, const fs::path& home) {
        importDoc(host, home);
        fs::create_directories(wallet(home) / "export");
        std::ofstream(wallet(home) / "export" / kAddressDoc) << kOldExport;
    };
    const Operation operations[] = {
        {"create", importDoc, "doNewAccount", {kNewPass, "fresh"}},
        {"create on Solana", docThenSolana, "doNewAccount", {kNewPass, "fresh"}, true},
        {"import", importDoc, "doImportAccount", {kNewPass, "other",
                                                  "0000000000000000000000000000000000000000000000000000000000000001"}},
        {"change password", importDoc, "doChangeAccountPass", {"eth", kAddressDoc, kOldPass, kNewPass}},
        {"export", importDoc, "doExportAccount", {kAddressDoc, kOldPass}},
        {"export over an old one", docWithOldExport, "doExportAccount", {kAddressDoc, kOldPass}},
    };
    int inside = 0;
    for (const Operation& op : operations) {
        inside += inject(op);
        if (HasFailure()) return;
    }
    std::printf("key files: %d kills inside a write\n", inside);
}

TEST_F(CrashInjection, DataSpaceWritesSurviveAKillAtAnyMoment) {
    const Operation operations[] = {
        {"change a note", importDoc, "doChangeDataSpace", {"note-2", "new-2", kOldSpace}},
        {"save a new note", importDoc, "doSaveDataSpace", {"note-9", "new-9", kOldSpace}},
        {"delete a note", importDoc, "doDeleteDataSpace", {"note-3", kOldSpace}},
        {"change space password", importDoc, "doChangeSpacePass", {kOldSpace, kNewSpace}},
    };
    int inside = 0;
    for (const Operation& op : operations) {
        inside += inject(op);
        if (HasFailure()) return;
    }
    std::printf("data space: %d kills inside a write\n", inside);
}

// A transfer killed at any moment: every record of the journal reads back
// whole, none is half-written, and the journal is never behind the node (a
// transaction the node holds from the account is always recorded, as the
// record is synced before the broadcast).
TEST_F(CrashInjection, JournalRecordsSurviveAKillAtAnyMoment) {
    AnvilNode anvil;
    anvil.rpc("anvil_setBalance", {kAddressDoc, "0x56bc75e2d63100000"});  // 100 ETH
    auto sentCount = [&anvil] {
        return std::stoull(anvil.rpc("eth_getTransactionCount", {kAddressDoc, "pending"}).get<std::string>(), nullptr, 16);
    };
    std::uint64_t before = 0;  // the account's count when the transfer starts
    auto docOnAnvil = [&](KillableHost& host, const fs::path& home) {
        importDoc(host, home);
        const std::string set = host.call("doConfig", {json{{"ethAddress", anvil.url()}}.dump()}).get<std::string>();
        ASSERT_NE(set.find(R"("Code":0)"), std::string::npos) << set;
        before = sentCount();
    };
    auto journalHoldsWhatTheNodeHolds = [&](const fs::path& home) {
        std::vector<activity::ActivityRecord> records;
        {
            auto db = Db::open((wallet(home) / "data" / "activity").string());
            ASSERT_TRUE(db.has_value()) << db.error().message;
            auto walked = db->forEach([&](const std::string& key, const std::string& value) {
                auto record = activity::recordFromJson(json::parse(value, nullptr, false));
                EXPECT_TRUE(record.has_value()) << key << " is half-written: " << value;
                EXPECT_EQ(key, record ? "tx/" + record->id : key);
                if (record) records.push_back(*record);
                return true;
            });
            ASSERT_TRUE(walked.has_value()) << walked.error().message;
        }
        EXPECT_LE(records.size(), 1u) << "one transfer, one record";
        const std::uint64_t after = sentCount();
        if (after > before) {
            ASSERT_EQ(records.size(), 1u) << "the node took a transaction the journal does not hold";
            EXPECT_FALSE(anvil.rpc("eth_getTransactionByHash", {records[0].id}).is_null());
            EXPECT_EQ(records[0].nonce, std::to_string(before));
        }
        for (const activity::ActivityRecord& r : records) {
            EXPECT_TRUE(r.status == activity::kUnsent || r.status == activity::kPending) << r.status;
        }
    };
    Operation transfer{"transfer", docOnAnvil, "doTransfer", {kAddressDoc, "0x70997970C51812dc3A010C7d01b50e0d17dc79C8",
                                                             "0.001", kOldPass}};
    transfer.check = journalHoldsWhatTheNodeHolds;
    const int inside = inject(transfer);
    std::printf("journal: %d kills inside a transfer\n", inside);
}

// The recovery phrase: its import writes two key files and the phrase store,
// a derivation one more key file. After any kill the store is absent or
// whole (and then both of its first key files exist), and a restarted host
// imports the same phrase to the same accounts and shows it again.
TEST_F(CrashInjection, RecoveryPhraseWritesSurviveAKillAtAnyMoment) {
    constexpr const char* kPhrase =
        "legal winner thank year wave sausage worth useful legal winner thank yellow";
    const json standard = runPeerScript("phrase-wallets.mjs", {{"op", "accounts"}, {"phrase", kPhrase},
                                                               {"passphrase", ""}, {"wordlist", "en"}, {"count", 1}});
    const std::string eth0 = standard["eth"][0];
    const std::string sol0 = standard["sol"][0];
    auto keyFileOf = [](const fs::path& home, const char* kind, const std::string& address) {
        const fs::path dir = wallet(home) / "account" / kind;
        if (!fs::is_directory(dir)) return false;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().ends_with("--" + address)) return true;
        }
        return false;
    };
    auto checkPhrase = [&](const fs::path& home) {
        const accounts::keystore::PhraseStore store((wallet(home) / "account" / "phrase").string());
        auto held = store.addresses();
        ASSERT_TRUE(held.has_value()) << held.error().message;
        if (*held) {
            EXPECT_EQ((*held)->eth, eth0);
            EXPECT_EQ((*held)->sol, sol0);
            auto secret = store.open(kNewPass);
            ASSERT_TRUE(secret.has_value()) << secret.error().message;
            EXPECT_EQ(secret->phrase.str(), kPhrase);
            EXPECT_TRUE(keyFileOf(home, "eth", eth0)) << "a stored phrase without its first Ethereum key file";
            EXPECT_TRUE(keyFileOf(home, "sol", sol0)) << "a stored phrase without its first Solana key file";
        }
        // The program's own cost: the light one refuses a home that holds key files.
        BridgeProcess host(home.string(), KdfCost::Standard);
        try {
            const Envelope again = envelopeOf(host.callTexts("doImportPhrase", {kPhrase, "", kNewPass, "phrase"}));
            ASSERT_EQ(again.code, 0) << again.msg;
            EXPECT_EQ(json::parse(again.msg, nullptr, false), (json{{"eth", eth0}, {"sol", sol0}}));
            EXPECT_EQ(envelopeOf(host.callTexts("doExportPhrase", {kNewPass})).msg, kPhrase);
        } catch (const std::exception& e) {
            // A host that died or hung: what it wrote says why.
            FAIL() << e.what() << "; the restarted host wrote:\n" << host.diagnostics();
        }
        EXPECT_EQ(host.finish(), 0);
    };
    auto docThenPhrase = [&](KillableHost& host, const fs::path& home) {
        importDoc(host, home);
        const std::string imported = host.call("doImportPhrase", {kPhrase, "", kNewPass, "phrase"}).get<std::string>();
        ASSERT_NE(imported.find(R"("Code":0)"), std::string::npos) << imported;
    };
    const Operation operations[] = {
        {"import a phrase", importDoc, "doImportPhrase", {kPhrase, "", kNewPass, "phrase"}, false, checkPhrase},
        {"derive an account", docThenPhrase, "doDeriveAccount", {"eth", kNewPass, "next"}, false, checkPhrase},
    };
    int inside = 0;
    for (const Operation& op : operations) {
        inside += inject(op);
        if (HasFailure()) return;
    }
    std::printf("recovery phrase: %d kills inside a write\n", inside);
}

}  // namespace
}  // namespace mistrova::testing
