// The recovery phrase through the bridge host on fresh homes, held against
// standard libraries (ethers for the Ethereum family, SLIP-10 with
// node:crypto and @solana/web3.js for Solana): the accounts of a phrase in
// each word list, a phrase restored elsewhere, refusals that name the word,
// one phrase per wallet, and what the store keeps on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/node_script.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kPassword = "phrase-pass-1";
constexpr const char* kAbandon12 =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";
// Export and derivation both answer a wrong password with code 1 and this text, so the tests share
// it.
constexpr const char* kWrongPassword = "Failed:could not decrypt key with given password";

// The script's "op" field picks the job: phraseOfEntropy, accounts or openKeyFile. Its answers are
// the reference that the host's are held against.
json peer(const json& request) { return runPeerScript("phrase-wallets.mjs", request); }

// A count of 5 covers indexes 0 to 4. The answer holds an "eth" and a "sol" array, and a position
// in either is the account index.
json standardAccounts(const std::string& phrase, const std::string& passphrase, const std::string& wordlist) {
    return peer({{"op", "accounts"}, {"phrase", phrase}, {"passphrase", passphrase}, {"wordlist", wordlist},
                 {"count", 5}});
}

// One wallet on a fresh home.
struct Wallet {
    // Must stay above the host: members are built in order and the host's initializer reads this
    // path. They are destroyed in reverse, so the host object goes before the directory object.
    TempDir home;
    BridgeProcess host{home.str()};

    // Fixes the language, since the tests compare whole English messages. EXPECT is used because
    // gtest's ASSERT macros return from the function and cannot be used in a constructor.
    Wallet() { EXPECT_EQ(call("doConfig", {json{{"language", "en"}}.dump()}).code, 0); }

    // For calls that answer with a code and a message. Calls that answer with bare text, such as
    // doGetAccountName, go to the host directly.
    Envelope call(const std::string& name, const std::vector<std::string>& args) {
        return envelopeOf(host.callTexts(name, args));
    }
    fs::path wallet() const { return home.path() / ".mistrova"; }
    fs::path phraseFile() const { return wallet() / "account" / "phrase" / "phrase.json"; }
    // Lists the key files of one chain, "eth" or "sol".
    std::vector<fs::path> keyFiles(const char* kind) const {
        std::vector<fs::path> files;
        const fs::path dir = wallet() / "account" / kind;
        // A directory not yet created counts as no key files; without this check
        // directory_iterator would throw on it.
        if (!fs::is_directory(dir)) return files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (!entry.path().filename().string().starts_with(".")) files.push_back(entry.path());
        }
        // Directory iteration has no set order. Sorting lets two listings be compared as a whole,
        // as the unchanged-files test does.
        std::sort(files.begin(), files.end());
        return files;
    }
    // The {"eth","sol"} record of a successful import.
    json imported(const std::string& phrase, const std::string& passphrase = "", const std::string& name = "w") {
        const Envelope answer = call("doImportPhrase", {phrase, passphrase, kPassword, name});
        EXPECT_EQ(answer.code, 0) << answer.msg;
        // With exceptions turned off, an answer that is not JSON becomes a discarded value here
        // instead of throwing.
        return json::parse(answer.msg, nullptr, false);
    }
    // Names are unique over both chains: each derived account gets its own.
    int derivedCount = 0;
    // Asks for one more account of the given chain and returns its address. No index is passed:
    // the wallet itself moves on to the next one. One counter serves both chains, so the names run
    // "more eth 1", "more sol 2", "more eth 3".
    std::string derived(const char* type) {
        const std::string name = std::string("more ") + type + " " + std::to_string(++derivedCount);
        const Envelope answer = call("doDeriveAccount", {type, kPassword, name});
        EXPECT_EQ(answer.code, 0) << answer.msg;
        return answer.msg;
    }
};

TEST(RecoveryPhrase, AccountsEqualStandardLibrariesForIndexes0To4InEveryList) {
    struct Case { const char* wordlist; const char* entropy; const char* passphrase; };
    // 32 hex digits are 16 bytes of entropy and give 12 words; the 64 digits of the zh_cn case
    // give 24. The zh_tw passphrase has letters with more than one Unicode form, so its accounts
    // match only if the passphrase is normalized as BIP-39 asks.
    const Case cases[] = {
        {"en", "9e885d952ad362caeb4efe34a8e91bd2", ""},
        {"zh_cn", "68a79eaca2324873eacc50cb9c6eca8cc68ea5d936f98787c60c7ebc74e6ce7c", "TREZOR"},
        {"zh_tw", "c0ba5a8e914111210f2bd131f3d5e08d", "\u00c5ngstr\u00f6m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wordlist);
        const std::string phrase = peer({{"op", "phraseOfEntropy"}, {"entropy", c.entropy}, {"wordlist", c.wordlist}})
                                       .at("phrase");
        const json expected = standardAccounts(phrase, c.passphrase, c.wordlist);
        Wallet w;
        const json first = w.imported(phrase, c.passphrase);
        EXPECT_EQ(first.value("eth", ""), expected["eth"][0]);
        EXPECT_EQ(first.value("sol", ""), expected["sol"][0]);
        // Starts at 1 because the import already made index 0 on both chains. Taking eth and sol
        // in turn shows that each chain keeps its own index: a shared one would skip addresses.
        for (int i = 1; i < 5; ++i) {
            EXPECT_EQ(w.derived("eth"), expected["eth"][i]) << "index " << i;
            EXPECT_EQ(w.derived("sol"), expected["sol"][i]) << "index " << i;
        }
        EXPECT_EQ(w.host.callTexts("doGetAccountName", {expected["eth"][0]}).text(), "w");
        // One import name serves two accounts, and names are unique over both chains, so the
        // Solana account gets the suffix.
        EXPECT_EQ(w.host.callTexts("doGetAccountName", {expected["sol"][0]}).text(), "w SOL");
        // The key files written from the phrase are ordinary ones: ethers opens them.
        const auto ethFiles = w.keyFiles("eth");
        // One file from the import plus four derived.
        ASSERT_EQ(ethFiles.size(), 5u);
        std::vector<std::string> opened;
        for (const fs::path& file : ethFiles) {
            opened.push_back(peer({{"op", "openKeyFile"}, {"json", readFile(file)}, {"password", kPassword}})
                                 .at("address"));
        }
        std::vector<std::string> wanted = expected["eth"].get<std::vector<std::string>>();
        // The opened addresses come in file name order and the expected ones in index order, so
        // both are sorted before comparing.
        std::sort(opened.begin(), opened.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(opened, wanted);
        EXPECT_EQ(w.keyFiles("sol").size(), 5u);
    }
}

TEST(RecoveryPhrase, ARestoredPhraseInAFreshHomeGivesTheSameAccounts) {
    std::string shown;
    json first;
    std::string second;
    {
        // This wallet lives only in the inner block. Just the exported phrase and the addresses to
        // expect outlive it, so the second wallet can take nothing from the first home.
        Wallet original;
        const std::string made = original.call("doNewPhrase", {"zh-CN", "24"}).msg;
        first = original.imported(made, "extra words");
        second = original.derived("sol");
        // Shown again only to its password; a wrong one shows nothing of it.
        const Envelope wrong = original.call("doExportPhrase", {"not the password"});
        EXPECT_EQ(wrong.code, 1);
        EXPECT_EQ(wrong.msg, kWrongPassword);
        const Envelope export_ = original.call("doExportPhrase", {kPassword});
        ASSERT_EQ(export_.code, 0) << export_.msg;
        shown = export_.msg;
        // The export gives back the words alone, without the passphrase. That is why the restore
        // below has to supply "extra words" again.
        EXPECT_EQ(shown, made);
    }
    Wallet restored;
    EXPECT_EQ(restored.imported(shown, "extra words"), first);
    // In both wallets this is the first Solana derivation after the import, so both stand at index
    // 1.
    EXPECT_EQ(restored.derived("sol"), second);
}

TEST(RecoveryPhrase, APhraseWithAWrongWordIsRefusedWithItsPositionAndStoresNothing) {
    // Builds the twelve-word phrase with one word replaced. Positions count from 1, as in the
    // host's messages, hence the minus one. The replacement may hold a space: "about about" at
    // position 12 makes 13 words.
    auto withWord = [](std::size_t position, const std::string& word) {
        std::vector<std::string> words;
        std::string rest = kAbandon12;
        for (std::size_t at; (at = rest.find(' ')) != std::string::npos; rest = rest.substr(at + 1)) {
            words.push_back(rest.substr(0, at));
        }
        // The loop stops when no space is left, so the last word is added here. Without it there
        // would be 11 words and position 12 would write past the end.
        words.push_back(rest);
        words[position - 1] = word;
        std::string text;
        for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
        return text;
    };
    struct Case { std::string phrase; int code; std::string msg; };
    // Each case gets past the checks that the others fail. Twelve times "abandon" has a good count
    // and only listed words, but its last word carries checksum bits 0 where "about", word 3
    // counting from 0, carries the right ones. The Chinese character is refused because one phrase
    // cannot mix lists.
    const Case cases[] = {
        {withWord(1, "abandonn"), 70, "A word of the recovery phrase is not in the word list, at position:1"},
        {withWord(7, "bitcoin"), 70, "A word of the recovery phrase is not in the word list, at position:7"},
        {withWord(12, "\u7684"), 70, "A word of the recovery phrase is not in the word list, at position:12"},
        {withWord(12, "abandon"), 71, "The recovery phrase's checksum is wrong: check the words and their order"},
        {withWord(12, "about about"), 72, "A recovery phrase has 12, 15, 18, 21 or 24 words:13"},
    };
    Wallet w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        const Envelope answer = w.call("doImportPhrase", {c.phrase, "", kPassword, "w"});
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(answer.msg, c.msg);
    }
    // One wallet took all five refusals, so these checks cover every case at once.
    EXPECT_FALSE(fs::exists(w.phraseFile()));
    EXPECT_TRUE(w.keyFiles("eth").empty());
    EXPECT_TRUE(w.keyFiles("sol").empty());
    // The page's wording follows the language setting.
    ASSERT_EQ(w.call("doConfig", {json{{"language", "zh-CN"}}.dump()}).code, 0);
    EXPECT_EQ(w.call("doImportPhrase", {withWord(3, "xyz"), "", kPassword, "w"}).msg,
              "\u52a9\u8bb0\u8bcd\u4e2d\u6709\u4e0d\u5728\u8bcd\u8868\u4e2d\u7684\u8bcd\uff0c\u4f4d\u7f6e:3");
}

TEST(RecoveryPhrase, OnePhrasePerWalletAndTheSameOneAgainChangesNothing) {
    Wallet w;
    const json first = w.imported(kAbandon12);
    // The bytes and file lists are taken before the repeated and refused imports, so even a
    // rewrite with the same phrase under a new salt would show up below.
    const std::string stored = readFile(w.phraseFile());
    const auto ethFiles = w.keyFiles("eth");
    const auto solFiles = w.keyFiles("sol");

    // Typed again with other spaces, under another password and name: the same answer.
    const Envelope again = w.call("doImportPhrase", {std::string("  ") + kAbandon12 + "\n", "", "another-pass", "x"});
    EXPECT_EQ(again.code, 0) << again.msg;
    EXPECT_EQ(json::parse(again.msg, nullptr, false), first);
    const std::string other = w.call("doNewPhrase", {"en", "12"}).msg;
    // The passphrase is part of what makes a phrase the same: the stored words with "TREZOR" added
    // are refused just like other words, since they lead to other accounts.
    for (const auto& [phrase, passphrase] : {std::pair<std::string, std::string>{other, ""},
                                             std::pair<std::string, std::string>{kAbandon12, "TREZOR"}}) {
        const Envelope refused = w.call("doImportPhrase", {phrase, passphrase, kPassword, "y"});
        EXPECT_EQ(refused.code, 73);
        EXPECT_EQ(refused.msg, "This wallet already holds another recovery phrase");
    }
    EXPECT_EQ(readFile(w.phraseFile()), stored);
    EXPECT_EQ(w.keyFiles("eth"), ethFiles);
    EXPECT_EQ(w.keyFiles("sol"), solFiles);
    // The repeated import asked for the name "x", but the account keeps its first name.
    EXPECT_EQ(w.host.callTexts("doGetAccountName", {first["eth"]}).text(), "w");
    // The first password still opens it.
    EXPECT_EQ(w.call("doExportPhrase", {kPassword}).msg, kAbandon12);
}

TEST(RecoveryPhrase, TheStoreIsAPrivateKeyFileCipherAndHoldsNoWordInTheClear) {
    Wallet w;
    const json first = w.imported(kAbandon12);
    EXPECT_EQ(modeOf(w.phraseFile()), 0600u);
    EXPECT_EQ(modeOf(w.phraseFile().parent_path()), 0700u);
    const json record = json::parse(readFile(w.phraseFile()));
    // The addresses stand in the clear beside the cipher section, so they can be read without the
    // password.
    EXPECT_EQ(record["eth"], first["eth"]);
    EXPECT_EQ(record["sol"], first["sol"]);
    // Encrypted as the key files are: the same cipher section at the same cost.
    const json keyFile = json::parse(readFile(w.keyFiles("eth").at(0)));
    // Compared with a real key file instead of fixed numbers: if the cost of key files changes,
    // the phrase store has to change with it.
    EXPECT_EQ(record["crypto"]["cipher"], keyFile["crypto"]["cipher"]);
    EXPECT_EQ(record["crypto"]["kdf"], keyFile["crypto"]["kdf"]);
    EXPECT_EQ(record["crypto"]["kdfparams"]["n"], keyFile["crypto"]["kdfparams"]["n"]);
    EXPECT_EQ(record["crypto"]["kdfparams"]["r"], keyFile["crypto"]["kdfparams"]["r"]);
    EXPECT_EQ(record["crypto"]["kdfparams"]["p"], keyFile["crypto"]["kdfparams"]["p"]);
    const std::string text = readFile(w.phraseFile());
    // The phrase is made of these two words only, so the two searches cover all of it.
    EXPECT_EQ(text.find("abandon"), std::string::npos);
    EXPECT_EQ(text.find("about"), std::string::npos);
    // Nothing of it in the log either.
    ASSERT_EQ(w.call("doExportPhrase", {kPassword}).code, 0);
    w.host.finish();
    // By now the host has taken the phrase in through the import and given it out through the
    // export, so the log is searched after both.
    EXPECT_EQ(w.host.diagnostics().find("abandon"), std::string::npos) << w.host.diagnostics();
}

TEST(RecoveryPhrase, NewPhrasesComeFreshInTheChosenListAndStoreNothing) {
    // The host and the peer script spell a list differently, "zh-CN" against "zh_cn", so a case
    // carries both.
    struct Case { const char* language; const char* words; const char* wordlist; std::size_t count; };
    const Case cases[] = {
        {"en", "12", "en", 12},
        {"zh-CN", "24", "zh_cn", 24},
        {"zh-TW", "12", "zh_tw", 12},
    };
    Wallet w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const Envelope a = w.call("doNewPhrase", {c.language, c.words});
        const Envelope b = w.call("doNewPhrase", {c.language, c.words});
        ASSERT_EQ(a.code, 0) << a.msg;
        EXPECT_NE(a.msg, b.msg);
        // Twelve words have 11 spaces between them. The count also shows that the Chinese lists
        // are joined by plain ASCII spaces, with none at the ends.
        EXPECT_EQ(static_cast<std::size_t>(std::count(a.msg.begin(), a.msg.end(), ' ')), c.count - 1) << a.msg;
        // A standard library reads it in that list (it throws on a bad word or checksum).
        EXPECT_EQ(standardAccounts(a.msg, "", c.wordlist)["eth"].size(), 5u);
    }
    // An unknown language with a good count, a good language with a count that import takes but
    // creation does not, and both empty: all get the same code.
    for (const auto& [language, words] : {std::pair{"ja", "12"}, std::pair{"en", "15"}, std::pair{"", ""}}) {
        EXPECT_EQ(w.call("doNewPhrase", {language, words}).code, 75) << language << " " << words;
    }
    // Checks the directory and not just the file: neither the created nor the refused phrases
    // leave even an empty folder.
    EXPECT_FALSE(fs::exists(w.phraseFile().parent_path()));
}

TEST(RecoveryPhrase, DeriveAndExportNeedAStoredPhraseAndItsPassword) {
    Wallet w;
    // With nothing stored, the answer is 74 for both calls, although this same password works once
    // the phrase is imported.
    EXPECT_EQ(w.call("doDeriveAccount", {"eth", kPassword, "n"}).code, 74);
    EXPECT_EQ(w.call("doExportPhrase", {kPassword}).code, 74);
    w.imported(kAbandon12);
    // The phrase is stored and the password is right, so only the unknown chain is left to refuse.
    EXPECT_EQ(w.call("doDeriveAccount", {"btc", kPassword, "n"}).code, 76);
    const Envelope wrong = w.call("doDeriveAccount", {"eth", "not the password", "n"});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(wrong.msg, kWrongPassword);
    // Only the import's own key file is there: neither failed derivation left one behind.
    EXPECT_EQ(w.keyFiles("eth").size(), 1u);
}

}  // namespace
}  // namespace mistrova::testing
