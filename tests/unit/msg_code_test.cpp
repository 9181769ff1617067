// The names of the message codes against the catalogue: a name must say
// what the pages are told under its number, in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "common/config.h"
#include "common/failure.h"
#include "common/msg.h"
#include "common/msg_catalogue.h"
#include "common/msg_code.h"

namespace mistrova {
namespace {

// The catalogue holds char8_t texts, which std::string does not accept directly. Reading them
// through const char* is allowed and leaves the UTF-8 bytes unchanged.
std::string text(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Searches by number, as the entries do not store the enum. Returns nullptr when no entry has the
// number, otherwise a pointer into kCatalogue itself.
const CatalogueEntry* entryOf(MsgCode code) {
    auto it = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                           [code](const CatalogueEntry& e) { return e.code == codeNumber(code); });
    return it == kCatalogue.end() ? nullptr : &*it;
}

// G_Config is global, so it is emptied before and after each test to keep a language set in one
// from leaking into the next. A test sets the language it needs itself.
class MsgCodes : public ::testing::Test {
protected:
    void SetUp() override {
        G_Config.clear();
        InitMsg();
    }
    void TearDown() override { G_Config.clear(); }
};

TEST_F(MsgCodes, EveryNameHasItsNumbersTextInAllThreeLanguages) {
    for (MsgCode code : kAllMsgCodes) {
        SCOPED_TRACE(codeNumber(code));
        const CatalogueEntry* entry = entryOf(code);
        // An ASSERT and not an EXPECT, because entry is dereferenced just below.
        ASSERT_NE(entry, nullptr);
        for (const auto& [language, expected] : {std::pair{"en", entry->en}, std::pair{"zh-CN", entry->zhCN},
                                                 std::pair{"zh-TW", entry->zhTW}}) {
            // InitMsg is not run again after the switch, so GetMsgByCode has to follow the
            // language at each call.
            G_Config["language"] = language;
            // Checked separately, since two empty texts would pass the comparison below.
            EXPECT_FALSE(text(expected).empty()) << language;
            EXPECT_EQ(GetMsgByCode(code), text(expected)) << language;
        }
    }
}

TEST_F(MsgCodes, EveryCatalogueNumberHasExactlyOneName) {
    std::set<std::uint64_t> named;
    // insert reports false in second when the number is already there, which means two names share
    // it.
    for (MsgCode code : kAllMsgCodes) EXPECT_TRUE(named.insert(codeNumber(code)).second) << codeNumber(code);
    std::set<std::uint64_t> catalogued;
    for (const CatalogueEntry& e : kCatalogue) catalogued.insert(e.code);
    // Equal sets rule out both a name without a catalogue entry and an entry without a name.
    EXPECT_EQ(named, catalogued);
}

// A name moved onto a neighbour's number still has a text; only its words
// show the mistake.
TEST_F(MsgCodes, NamesSayWhatTheirEnglishTextSays) {
    struct Case { MsgCode code; const char* en; };
    const Case cases[] = {
        {MsgCode::Success, "Success"},
        {MsgCode::Failed, "Failed"},
        {MsgCode::DatabaseWriteFailed, "Failed to write to database"},
        {MsgCode::NodeConnectFailed, "Failed to connect to node"},
        {MsgCode::ParameterError, "Parameter error"},
        {MsgCode::FileOpenError, "Open file error"},
        {MsgCode::AbiArgumentsFailed, "Failed to assemble abi parameters"},
        {MsgCode::ContractCallFailed, "Failed to call contract"},
        {MsgCode::AbiFileParseFailed, "Failed to parse ABI file"},
        {MsgCode::AccountNotFound, "The account cannot be found"},
        {MsgCode::AlreadyExists, "Already exists"},
        {MsgCode::DataSpaceInitialised, "The data space has been initialized and cannot be re-initialized"},
        {MsgCode::PasswordError, "Password Error"},
        {MsgCode::AccountNotExist, "Account is not exist"},
        {MsgCode::TokenNotAssociated, "The account is not associated with this Token"},
    };
    G_Config["language"] = "en";
    for (const Case& c : cases) EXPECT_EQ(GetMsgByCode(c.code), c.en) << codeNumber(c.code);
}

// A failure is answered as GetResult answers its code and detail: the
// detail after a colon, none when it is empty.
TEST_F(MsgCodes, FailureIsAnsweredAsItsCodeAndDetail) {
    // The answers are compared as exact JSON text, so field order and spacing count too. An empty
    // detail adds no colon, quotes inside a detail are escaped, and a default Failure is code 1
    // with no detail.
    G_Config["language"] = "en";
    EXPECT_EQ(answerOf(Failure{MsgCode::AbiFileParseFailed, ""}), R"({"Code":26,"Msg":"Failed to parse ABI file"})");
    EXPECT_EQ(answerOf(Failure{MsgCode::ParameterError, "bad \"mint\""}),
              R"({"Code":19,"Msg":"Parameter error:bad \"mint\""})");
    EXPECT_EQ(answerOf(Failure{}), R"({"Code":1,"Msg":"Failed"})");
}

}  // namespace
}  // namespace mistrova
