// Recovery phrases against the published vectors: the word lists as
// shipped, phrase <-> entropy and the seed (BIP-39 English, passphrase
// "TREZOR"), the secp256k1 tree (BIP-32 vector 1) and the Ed25519 tree
// (SLIP-10 vector 1); and phrases as people type them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/phrase/hd_ed25519.h"
#include "accounts/phrase/hd_secp256k1.h"
#include "accounts/phrase/nfkd.h"
#include "accounts/phrase/phrase.h"
#include "accounts/phrase/word_lists.h"
#include "crypto/base58.h"
#include "crypto/sha2.h"
#include "key_test_support.h"

namespace mistrova::accounts::phrase {
namespace {

using keytest::fixture;
using keytest::unhex;

// Views the text's bytes in place and copies nothing, so the text has to outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The indices go through as the fixture has them, with nothing added for hardened steps: a
// hardened index has to stand there with its top bit already set, as in 0x80000000 for hardened 0.
std::vector<std::uint32_t> pathOf(const nlohmann::json& path) { return path.get<std::vector<std::uint32_t>>(); }

// The chain code and key an extended private key text carries, its
// Base58Check checksum verified so a mistyped vector fails here.
struct XprvParts {
    std::string chainCode;
    std::string key;
};
// Cuts an extended key by its fixed layout: version 4 bytes, depth 1, parent fingerprint 4 and
// child number 4 make 13; the chain code fills 13 to 44, the tag is byte 45, the key 46 to 77, and
// the checksum the last 4 of 82. A text of the wrong size records a failure and gives empty parts,
// so the caller's comparisons have nothing to match.
XprvParts partsOfXprv(const std::string& xprv) {
    auto raw = crypto::base58Decode(xprv);
    EXPECT_TRUE(raw.has_value()) << xprv;
    // The ASSERT macros return without a value and can't be used in a function that returns one,
    // so the size is checked by hand. Without this exit the fixed offsets below could read past
    // the end.
    if (!raw || raw->size() != 82) {
        ADD_FAILURE() << "not 82 bytes: " << xprv;
        return {};
    }
    const std::span<const std::uint8_t> payload(raw->data(), 78);
    // Base58Check takes the first four bytes of a double SHA-256 over the 78 bytes before them.
    const auto check = crypto::sha256(crypto::sha256(payload));
    EXPECT_TRUE(std::equal(check.begin(), check.begin() + 4, raw->begin() + 78)) << "checksum of " << xprv;
    // The key field is 33 bytes wide. A private key is 32, so a zero pads it in front, where a
    // public key would have 2 or 3.
    EXPECT_EQ((*raw)[45], 0) << "a private key is tagged 0";
    return {toHex(std::span(raw->data() + 13, 32)), toHex(std::span(raw->data() + 46, 32))};
}

TEST(WordLists, AreThePublishedFilesWithDistinctNormalWords) {
    struct Case { WordList list; const char* sha256; const char* language; };
    const Case cases[] = {
        {WordList::English, "2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda", "en"},
        {WordList::ChineseSimplified, "5c5942792bd8340cb8b27cd592f1015edf56a8c5b26276ee18a482428e7c5726", "zh-CN"},
        {WordList::ChineseTraditional, "417b26b3d8500a4ae3d59717d7011952db6fc2fb84b807f3f94ac734e89c1b5f", "zh-TW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The hash covers the raw file, line breaks included, so a changed line ending or a
        // reordered word fails here even if the words still parse.
        EXPECT_EQ(toHex(crypto::sha256(bytesOf(wordListFile(c.list)))), c.sha256);
        EXPECT_EQ(wordListOfLanguage(c.language), c.list);
        ASSERT_EQ(wordsOf(c.list).size(), kWordsPerList);
        // Typed text is compared after NFKD: a list word that changed under it could never be matched.
        for (const std::string_view word : wordsOf(c.list)) {
            // Normalisation returns a result that can fail, so it is checked before its text is
            // read.
            auto normal = nfkd(word);
            ASSERT_TRUE(normal.has_value());
            EXPECT_EQ(normal->str(), word);
        }
    }
    // A language without a list gives nothing rather than falling back to English, and the tag is
    // matched with its case: "en" is found, "EN" is not.
    EXPECT_EQ(wordListOfLanguage("ja"), std::nullopt);
    EXPECT_EQ(wordListOfLanguage("EN"), std::nullopt);
}

TEST(Bip39, EnglishVectorsWithPassphraseTrezor) {
    const auto doc = fixture("bip39-english.json");
    const std::string passphrase = doc["passphrase"];
    // Fixes the number of cases, since a fixture that was cut short or empty would otherwise pass
    // with fewer rounds of the loop.
    ASSERT_EQ(doc["cases"].size(), 24u);
    for (const auto& c : doc["cases"]) {
        const std::string phrase = c["phrase"];
        SCOPED_TRACE(phrase);
        auto made = phraseOfEntropy(unhex(c["entropy"].get<std::string>()), WordList::English);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->str(), phrase);

        // The reader is not told the language; it has to settle on the English list from the words
        // alone.
        auto read = readPhrase(phrase);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->list, WordList::English);
        EXPECT_EQ(toHex(read->entropy.span()), c["entropy"].get<std::string>());
        EXPECT_EQ(read->phrase.str(), phrase);

        auto seed = seedOfPhrase(phrase, passphrase);
        ASSERT_TRUE(seed.has_value());
        EXPECT_EQ(toHex(seed->span()), c["seed"].get<std::string>());

        // The master key of the seed, as the vector's extended key has it.
        const XprvParts expected = partsOfXprv(c["xprv"]);
        // The vector's extended key is the master itself, so no path is walked before comparing.
        auto master = secp256k1MasterKey(seed->span());
        ASSERT_TRUE(master.has_value());
        EXPECT_EQ(toHex(master->chainCode.span()), expected.chainCode);
        EXPECT_EQ(toHex(master->key.span()), expected.key);
    }
}

TEST(Bip39, EntropyOutsideTheStandardLengthsIsRefused) {
    // The standard lengths are 16 to 32 bytes in steps of 4. The sizes 12 and 36 are multiples of
    // 4 just outside that range, 15 and 17 sit on either side of the smallest, and 33 is one past
    // the largest.
    for (const std::size_t size : {0u, 12u, 15u, 17u, 33u, 36u}) {
        EXPECT_FALSE(phraseOfEntropy(std::vector<std::uint8_t>(size, 7), WordList::English).has_value()) << size;
    }
}

// The phrase of the all-zero 128-bit vector, as people may type it.
constexpr const char* kAbandon12 =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

TEST(Bip39, ReadsAPhraseWithSpacesOfAnyWidth) {
    // Leading and trailing blanks, tabs, both kinds of line break, runs of blanks and the wide
    // Unicode spaces. NFKD turns those last three into plain spaces.
    const char* typed[] = {
        "  abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about \n",
        "abandon\tabandon\nabandon\r\nabandon abandon   abandon abandon abandon abandon abandon abandon about",
        // ideographic space U+3000 and no-break space U+00A0, en space U+2002
        "abandon\u3000abandon\u00a0abandon\u2002abandon abandon abandon abandon abandon abandon abandon abandon about",
    };
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        auto read = readPhrase(text);
        ASSERT_TRUE(read.has_value());
        // The phrase comes back with single spaces. That matters beyond looks, because the seed is
        // computed from the phrase text and not from the entropy.
        EXPECT_EQ(read->phrase.str(), kAbandon12);
        EXPECT_EQ(toHex(read->entropy.span()), "00000000000000000000000000000000");
    }
}

// The position counts words from 1, and 0 means that no single word is to blame.
TEST(Bip39, RefusalsNameTheFirstUnknownWordOrTheChecksum) {
    struct Case { const char* text; PhraseProblem problem; std::size_t position; const char* why; };
    // The checksum cases by numbers: twelve words of 11 bits hold 128 bits of entropy and 4 of
    // checksum. For all-zero entropy the SHA-256 starts with 0x37, so the checksum is 3 and the
    // last word is number 3 counted from 0, "about". Ending in "abandon" gives 0 and in "ability"
    // 1, both wrong.
    const Case cases[] = {
        {"abandon abandon abandon abandon abandon abandonn abandon abandon abandon abandon abandon about",
         PhraseProblem::unknownWord, 6, "a misspelt sixth word"},
        {"abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon zzz",
         PhraseProblem::unknownWord, 12, "the last word unknown"},
        {"Abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about",
         PhraseProblem::unknownWord, 1, "words are not folded to lower case"},
        {"abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon",
         PhraseProblem::wrongChecksum, 0, "every word known, the checksum wrong"},
        {"abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon ability",
         PhraseProblem::wrongChecksum, 0, "the last word one off"},
        {"abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about",
         PhraseProblem::wordCount, 0, "eleven words"},
        {"", PhraseProblem::wordCount, 0, "nothing"},
        {"abandon \xff\xfe abandon", PhraseProblem::notText, 0, "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto read = readPhrase(c.text);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().problem, c.problem);
        EXPECT_EQ(read.error().position, c.position);
    }
}

TEST(Bip39, ChinesePhrasesRoundTripInTheirOwnList) {
    const auto entropy = unhex("9e885d952ad362caeb4efe34a8e91bd2");
    for (const WordList list : {WordList::ChineseSimplified, WordList::ChineseTraditional}) {
        auto phrase = phraseOfEntropy(entropy, list);
        ASSERT_TRUE(phrase.has_value());
        auto read = readPhrase(phrase->str());
        ASSERT_TRUE(read.has_value()) << phrase->str();
        EXPECT_EQ(toHex(read->entropy.span()), "9e885d952ad362caeb4efe34a8e91bd2");
        EXPECT_EQ(read->phrase.str(), phrase->str());
        // Ideographic spaces between the words read the same.
        std::string wide(phrase->str());
        // The search resumes at the place just replaced. It still moves on, because none of the
        // three UTF-8 bytes of U+3000 is a plain space.
        for (std::size_t at = wide.find(' '); at != std::string::npos; at = wide.find(' ', at)) {
            wide.replace(at, 1, "\u3000");
        }
        auto readWide = readPhrase(wide);
        ASSERT_TRUE(readWide.has_value());
        EXPECT_EQ(readWide->phrase.str(), phrase->str());
    }
}

TEST(Bip39, ThePassphraseIsNormalisedBeforeTheSeed) {
    // "Å" composed (U+00C5) and decomposed (A + U+030A) are one passphrase.
    auto composed = seedOfPhrase(kAbandon12, "\u00c5ngstr\u00f6m");
    auto decomposed = seedOfPhrase(kAbandon12, "A\u030angstro\u0308m");
    ASSERT_TRUE(composed.has_value());
    ASSERT_TRUE(decomposed.has_value());
    EXPECT_EQ(toHex(composed->span()), toHex(decomposed->span()));
    // The bare letters must give another seed: normalising may split the marks off but must not
    // drop them.
    auto plain = seedOfPhrase(kAbandon12, "Angstrom");
    ASSERT_TRUE(plain.has_value());
    EXPECT_NE(toHex(plain->span()), toHex(composed->span()));
}

TEST(Bip32, TestVector1) {
    const auto doc = fixture("bip32-vector1.json");
    const auto seed = unhex(doc["seed"].get<std::string>());
    ASSERT_EQ(doc["cases"].size(), 6u);
    for (const auto& c : doc["cases"]) {
        SCOPED_TRACE(c["xprv"].get<std::string>());
        const XprvParts expected = partsOfXprv(c["xprv"]);
        // Each case starts from the seed and walks its whole path, so a wrong step also shows in
        // the cases whose paths go through it.
        auto node = deriveSecp256k1(seed, pathOf(c["path"]));
        ASSERT_TRUE(node.has_value());
        EXPECT_EQ(toHex(node->chainCode.span()), expected.chainCode);
        EXPECT_EQ(toHex(node->key.span()), expected.key);
    }
}

TEST(Slip10Ed25519, TestVector1) {
    const auto doc = fixture("slip10-ed25519-vector1.json");
    const auto seed = unhex(doc["seed"].get<std::string>());
    ASSERT_EQ(doc["cases"].size(), 6u);
    for (const auto& c : doc["cases"]) {
        SCOPED_TRACE(c["key"].get<std::string>());
        // These vectors give the chain code and key as plain hex, so they are compared directly,
        // without the extended key text that the secp256k1 vectors use.
        auto node = deriveEd25519(seed, pathOf(c["path"]));
        ASSERT_TRUE(node.has_value());
        EXPECT_EQ(toHex(node->chainCode.span()), c["chainCode"].get<std::string>());
        EXPECT_EQ(toHex(node->key.span()), c["key"].get<std::string>());
    }
}

TEST(Slip10Ed25519, RefusesANormalIndex) {
    const auto seed = unhex("000102030405060708090a0b0c0d0e0f");
    // Hardened 0 comes first and is valid, so the refusal has to come from the second step, the
    // normal index 1. SLIP-10 defines hardened children alone for Ed25519.
    const std::vector<std::uint32_t> path = {0x80000000u, 1};
    EXPECT_FALSE(deriveEd25519(seed, path).has_value());
}

}  // namespace
}  // namespace mistrova::accounts::phrase
