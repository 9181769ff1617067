// One address with two key files in the key folder (a backup copy beside the
// original): a password change re-encrypts every file of the address or
// refuses and changes none, so after a change the old password signs and
// exports nothing, whichever file the wallet reads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/sol/sol_chain_adapter.h"
#include "crypto/base58.h"
#include "crypto/base64.h"
#include "support/bridge_process.h"
#include "support/dev_keys.h"
#include "support/host_answers.h"
#include "support/http_test_server.h"
#include "support/sol_keys.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A node that answers each method from a table and counts the sends.
class TableNode {
public:
    explicit TableNode(std::map<std::string, std::function<json(const json&)>> answers)
        : answers_(std::move(answers)), server_([this](const std::string& body) { return reply(body); }) {}
    std::string url() const { return server_.url(); }
    std::size_t sends() const {
        std::size_t n = 0;
        for (const std::string& body : server_.requests()) {
            const std::string method = json::parse(body).at("method");
            if (method == "eth_sendRawTransaction" || method == "sendTransaction") ++n;
        }
        return n;
    }

private:
    HttpReply reply(const std::string& body) {
        const json request = json::parse(body);
        json answer = {{"jsonrpc", "2.0"}, {"id", request["id"]}};
        auto found = answers_.find(request["method"].get<std::string>());
        if (found == answers_.end()) {
            answer["error"] = {{"code", -32601}, {"message", "no such method"}};
        } else {
            answer["result"] = found->second(request["params"]);
        }
        return HttpReply{200, answer.dump()};
    }

    std::map<std::string, std::function<json(const json&)>> answers_;
    HttpTestServer server_;
};

std::function<json(const json&)> fixed(json result) {
    return [result](const json&) { return result; };
}

std::map<std::string, std::function<json(const json&)>> ethAnswers() {
    return {
        {"eth_getTransactionCount", fixed("0x7")},
        {"eth_gasPrice", fixed("0x4e3b29200")},
        {"eth_maxPriorityFeePerGas", fixed("0x3b9aca00")},
        {"eth_chainId", fixed("0xaa36a7")},
        {"eth_estimateGas", fixed("0x5208")},
        {"eth_sendRawTransaction", fixed("0x" + std::string(64, 'a'))},
    };
}

std::map<std::string, std::function<json(const json&)>> solAnswers() {
    const json blockhash = {{"context", {{"slot", 1}}},
                            {"value", {{"blockhash", "CmpNeggWJ4JaWJeJ8YKN1Zypmk7uvQq3PECGUCAEMbky"},
                                       {"lastValidBlockHeight", 9}}}};
    return {
        {"getLatestBlockhash", fixed(blockhash)},
        // The transaction's own first signature, as a real node answers.
        {"sendTransaction",
         [](const json& params) {
             const auto wire = crypto::base64Decode(params[0].get<std::string>()).value();
             return json(crypto::base58Encode(std::span(wire).subspan(1, 64)));
         }},
    };
}

enum class Kind { Eth, Sol };

// One chain kind on a fresh home: a node, the host, one imported account.
class Wallet {
public:
    explicit Wallet(Kind kind, const std::string& password) : kind_(kind), node_(kind == Kind::Eth ? ethAnswers() : solAnswers()) {
        host_ = std::make_unique<BridgeProcess>(home_.str());
        json settings = {{"language", "en"}, {kind == Kind::Eth ? "ethAddress" : "solAddress", node_.url()}};
        expectCode("doConfig", {settings.dump()}, 0);
        if (kind == Kind::Sol) expectCode("doChangeNet", {"Solana"}, 0);
        const SolPair pair = solPair(7);
        address = kind == Kind::Eth ? kDevAddress : pair.address;
        expectCode("doImportAccount", {password, "mine", kind == Kind::Eth ? kDevKey : pair.secret}, 0);
        const auto files = keyFiles();
        if (files.size() != 1) throw std::runtime_error("import wrote no single key file");
        original = files.front();
    }

    Envelope call(const std::string& name, const std::vector<std::string>& args) {
        return envelopeOf(host_->callTexts(name, args));
    }
    void expectCode(const std::string& name, const std::vector<std::string>& args, int code) {
        const Envelope answer = call(name, args);
        if (answer.code != code) throw std::runtime_error(name + " answered " + std::to_string(answer.code) + " " + answer.msg);
    }

    fs::path keyDir() const { return home_.path() / ".mistrova" / "account" / (kind_ == Kind::Eth ? "eth" : "sol"); }
    std::vector<fs::path> keyFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(keyDir())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // The host re-reads the key folder at most every 2 seconds; after this a
    // file put there or taken away counts for every call.
    static void letTheHostRescan() { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); }

    // Whether the password opens the file itself, as the wallet reads it.
    bool fileOpensWith(const fs::path& file, const std::string& password) const {
        const std::string text = readFile(file);
        const accounts::eth::EthChainAdapter eth;
        const accounts::sol::SolChainAdapter sol;
        const accounts::IChainAdapter& adapter = kind_ == Kind::Eth ? static_cast<const accounts::IChainAdapter&>(eth) : sol;
        auto key = accounts::keystore::DecryptKey(text, password, adapter);
        return key.has_value() && (*key)->GetStringAddress() == address;
    }

    // What the password can do through the host: export the key, sign a
    // text (Ethereum), send a payment. Each is true when it succeeded; a
    // payment counts only when it reached the node.
    struct Powers {
        bool exports = false;
        bool signsText = false;
        bool pays = false;
        bool any() const { return exports || signsText || pays; }
        bool all(Kind kind) const { return exports && pays && (kind == Kind::Sol || signsText); }
    };
    Powers powersOf(const std::string& password) {
        Powers p;
        p.exports = call("doExportAccount", {address, password}).code == 0;
        if (kind_ == Kind::Eth) {
            const json request = {{"Address", address}, {"Info", "a text"}, {"Ass", password}};
            p.signsText = call("doSignature", {request.dump()}).code == 0;
        }
        const std::size_t before = node_.sends();
        const std::string to = kind_ == Kind::Eth ? kDevAddress2 : solPair(8).address;
        const Envelope paid = call("doTransfer", {address, to, "0.001", password});
        p.pays = paid.code == 0 && node_.sends() == before + 1;
        if (paid.code != 0 && node_.sends() != before) p.pays = true;  // sent while answering a failure
        return p;
    }

    std::string address;
    fs::path original;

private:
    Kind kind_;
    TableNode node_;
    TempDir home_;
    std::unique_ptr<BridgeProcess> host_;
};

const char* kindName(Kind kind) { return kind == Kind::Eth ? "eth" : "sol"; }

// The backup copy takes a name that sorts before or after the original's,
// so either of the two is the first file of the address.
fs::path copyName(const Wallet& w, bool sortsFirst) {
    if (sortsFirst) return w.keyDir() / ("UTC--1999-01-01T00-00-00.000000000Z--" + w.address);
    return fs::path(w.original.string() + ".backup");
}

// Both files under the same password: the change re-encrypts both. The old
// password then opens neither file and does nothing through the host; the
// new one does everything, with both files present and with only the one
// that was read second.
TEST(KeyCopies, APasswordChangeReEncryptsEveryKeyFileOfTheAddress) {
    for (const Kind kind : {Kind::Eth, Kind::Sol}) {
        for (const bool copySortsFirst : {false, true}) {
            SCOPED_TRACE(std::string(kindName(kind)) + (copySortsFirst ? ", copy sorts first" : ", copy sorts last"));
            Wallet w(kind, "pass-old");
            const fs::path copy = copyName(w, copySortsFirst);
            fs::copy_file(w.original, copy);
            Wallet::letTheHostRescan();

            const Envelope changed = w.call("doChangeAccountPass", {kindName(kind), w.address, "pass-old", "pass-new"});
            ASSERT_EQ(changed.code, 0) << changed.msg;
            for (const fs::path& file : {w.original, copy}) {
                EXPECT_FALSE(w.fileOpensWith(file, "pass-old")) << file;
                EXPECT_TRUE(w.fileOpensWith(file, "pass-new")) << file;
            }
            const auto old = w.powersOf("pass-old");
            EXPECT_FALSE(old.any()) << "exports " << old.exports << ", signs " << old.signsText << ", pays " << old.pays;
            EXPECT_TRUE(w.powersOf("pass-new").all(kind));

            fs::remove(w.keyFiles().front());
            Wallet::letTheHostRescan();
            ASSERT_EQ(w.keyFiles().size(), 1u);
            EXPECT_FALSE(w.powersOf("pass-old").any()) << "the file read second";
            EXPECT_TRUE(w.powersOf("pass-new").all(kind)) << "the file read second";
        }
    }
}

// A file of the address that the old password does not open (a backup kept
// under an older password, or the wrong old password for all of them):
// refused, and no file changes. When the old password opens some files, the
// answer names the others, so the user can see which file holds the address
// under another password.
TEST(KeyCopies, AChangeThatCannotReachEveryFileChangesNone) {
    struct Case {
        const char* what;
        const char* typedOld;
        bool namesTheCopy;
        const char* reason;
    };
    const Case cases[] = {
        {"the copy is under an older password", "pass-now", true, "does not open every key file of this address"},
        {"the old password opens neither", "pass-wrong", false, "could not decrypt key with given password"},
    };
    for (const Kind kind : {Kind::Eth, Kind::Sol}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + ": " + c.what);
            // The backup holds the key under the password it had before it
            // was changed to "pass-now".
            Wallet w(kind, "pass-older");
            const std::string underOlder = readFile(w.original);
            ASSERT_EQ(w.call("doChangeAccountPass", {kindName(kind), w.address, "pass-older", "pass-now"}).code, 0);
            const fs::path copy = copyName(w, false);
            std::ofstream(copy, std::ios::binary) << underOlder;
            Wallet::letTheHostRescan();
            const std::string originalBefore = readFile(w.original);

            const Envelope refused = w.call("doChangeAccountPass", {kindName(kind), w.address, c.typedOld, "pass-new"});
            EXPECT_EQ(refused.code, 1) << refused.msg;
            EXPECT_NE(refused.msg.find(c.reason), std::string::npos) << refused.msg;
            EXPECT_EQ(refused.msg.find(copy.filename().string()) != std::string::npos, c.namesTheCopy) << refused.msg;
            EXPECT_EQ(readFile(w.original), originalBefore);
            EXPECT_EQ(readFile(copy), underOlder);
            EXPECT_EQ(w.keyFiles().size(), 2u) << "no staged copy left behind";
            EXPECT_FALSE(w.fileOpensWith(w.original, "pass-new"));
            EXPECT_FALSE(w.fileOpensWith(copy, "pass-new"));
            EXPECT_EQ(w.call("doExportAccount", {w.address, "pass-now"}).code, 0) << "the signing file is as it was";
        }
    }
}

}  // namespace
}  // namespace mistrova::testing
