// SPL token building blocks: the mint and token-account records, program-
// derived and associated token addresses, the token and associated-account
// instructions, and token amounts; checked against the standard SPL library
// (@solana/spl-token) run as a test peer.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "crypto/base64.h"
#include "solchain/spl/program_address.h"
#include "solchain/spl/program_ids.h"
#include "solchain/spl/token_amount.h"
#include "solchain/spl/token_instructions.h"
#include "solchain/spl/token_layouts.h"
#include "solchain/tx/system_program.h"
#include "support/node_script.h"

namespace mistrova::solchain::spl {
namespace {

using nlohmann::json;
using tx::PublicKey;

// Both ids are spelled out as text so that the binary constants and tokenProgramName's results are
// compared with something independent of the code under test.
constexpr const char* kToken = "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA";
constexpr const char* kToken2022 = "TokenzQdBNbLqP5VEhdkAS6EPFLC1PHnBqCXEpPxuEb";

// A distinct, fixed key per number.
PublicKey keyOf(std::uint8_t n) {
    // The first byte alone tells the keys apart: n * 31 + 1 modulo 256 differs for each n from 0
    // to 255, because 31 is odd. keyOf(1) starts 32, 39, 46 and keyOf(2) starts 63, 70, 77. The
    // sum is worked out as a wider integer and then cut to a byte, so wrapping is intended.
    // Nothing makes these bytes valid curve points; the tests use them merely as 32-byte values.
    PublicKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(n * 31 + i * 7 + 1);
    return key;
}
// The peer takes and returns keys as Base58 text, so requests use this form while calls into our
// code use keyOf with the same number.
std::string textOf(std::uint8_t n) { return tx::toBase58(keyOf(n)); }

// The peer sends binary records as Base64 under "data". If that field is absent, at() throws and
// the test fails there instead of decoding an empty record.
std::vector<std::uint8_t> bytesOf(const json& answer) { return *crypto::base64Decode(answer.at("data").get<std::string>()); }

// A test sends its requests as one array and gets one array back. Answers carry no reference to
// their request in these tests, so they are matched by index: whatever is added to a request list
// must keep the same position in the list of expected values.
json peer(const json& requests) { return testing::runPeerScript("solana-spl.mjs", requests); }

TEST(SplProgramIds, AreThePublishedAddresses) {
    EXPECT_EQ(tx::toBase58(kTokenProgramId), kToken);
    EXPECT_EQ(tx::toBase58(kToken2022ProgramId), kToken2022);
    EXPECT_EQ(tx::toBase58(kAssociatedTokenProgramId), "ATokenGPvbdGVxr1b2hvZbsiqW5xWH25efTNsLJA8knL");
    EXPECT_EQ(tx::toBase58(kRentSysvarId), "SysvarRent111111111111111111111111111111111");
    EXPECT_EQ(tokenProgramName(kTokenProgramId), "Token");
    EXPECT_EQ(tokenProgramName(kToken2022ProgramId), "Token-2022");
    // A key that is neither token program has no name, so its Base58 text comes back instead.
    // Error messages can then still show which program was passed.
    EXPECT_EQ(tokenProgramName(keyOf(1)), textOf(1));
    EXPECT_FALSE(isTokenProgram(kAssociatedTokenProgramId));
}

// The library encodes and our code decodes, so a wrong offset or width shows up as a field
// mismatch. The two records of each kind complement each other: an optional key absent in one is
// present in the other, and the 64-bit amounts reach their maximum.
TEST(SplLayouts, RecordsTheLibraryWritesDecodeToTheirFields) {
    // 64-bit amounts travel as decimal strings. A JavaScript number is exact only up to 2^53, so
    // 18446744073709551615 sent as a JSON number would be rounded before the library encoded it.
    const std::string max = std::to_string(std::numeric_limits<std::uint64_t>::max());
    json mints = json::array({
        {{"op", "mintRecord"}, {"mintAuthority", textOf(1)}, {"supply", "100000"}, {"decimals", 2},
         {"isInitialized", true}, {"freezeAuthority", nullptr}},
        {{"op", "mintRecord"}, {"mintAuthority", nullptr}, {"supply", max}, {"decimals", 255},
         {"isInitialized", false}, {"freezeAuthority", textOf(2)}},
    });
    json accounts = json::array({
        {{"op", "accountRecord"}, {"mint", textOf(3)}, {"owner", textOf(4)}, {"amount", "1000"}, {"delegate", nullptr},
         {"state", 1}, {"isNative", nullptr}, {"delegatedAmount", "0"}, {"closeAuthority", nullptr}},
        {{"op", "accountRecord"}, {"mint", textOf(5)}, {"owner", textOf(6)}, {"amount", max}, {"delegate", textOf(7)},
         {"state", 2}, {"isNative", "2039280"}, {"delegatedAmount", "7"}, {"closeAuthority", textOf(8)}},
    });
    // Mints come first and accounts after them, so one peer run serves both loops. With two mints,
    // account 0 is answer 2, which is why the second loop adds mints.size() to its index.
    json all = mints;
    all.insert(all.end(), accounts.begin(), accounts.end());
    const json encoded = peer(all);

    for (std::size_t i = 0; i < mints.size(); ++i) {
        const json& want = mints[i];
        auto mint = decodeMint(bytesOf(encoded[i]));
        ASSERT_TRUE(mint) << mint.error().message;
        // An absent key becomes a null json value, which equals the nullptr in the request. Both
        // branches must be json for the conditional to have one type.
        EXPECT_EQ(mint->mintAuthority ? json(tx::toBase58(*mint->mintAuthority)) : json(), want["mintAuthority"]);
        EXPECT_EQ(std::to_string(mint->supply), want["supply"]);
        EXPECT_EQ(mint->decimals, want["decimals"]);
        // The second mint is not initialised and must still decode: the flag is reported as a
        // field, and refusing such a mint is left to the caller.
        EXPECT_EQ(mint->isInitialized, want["isInitialized"]);
        EXPECT_EQ(mint->freezeAuthority ? json(tx::toBase58(*mint->freezeAuthority)) : json(), want["freezeAuthority"]);
    }
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const json& want = accounts[i];
        auto account = decodeTokenAccount(bytesOf(encoded[mints.size() + i]));
        ASSERT_TRUE(account) << account.error().message;
        EXPECT_EQ(tx::toBase58(account->mint), want["mint"]);
        EXPECT_EQ(tx::toBase58(account->owner), want["owner"]);
        EXPECT_EQ(std::to_string(account->amount), want["amount"]);
        EXPECT_EQ(account->delegate ? json(tx::toBase58(*account->delegate)) : json(), want["delegate"]);
        // State 1 is an initialised account and 2 a frozen one. The cast turns the enum into a
        // number that json can compare.
        EXPECT_EQ(static_cast<int>(account->state), want["state"]);
        // The library's isNative holds an amount, not a boolean: null for an ordinary token
        // account, otherwise the lamports kept back as reserve, here 2039280.
        EXPECT_EQ(account->nativeReserve ? json(std::to_string(*account->nativeReserve)) : json(), want["isNative"]);
        EXPECT_EQ(std::to_string(account->delegatedAmount), want["delegatedAmount"]);
        EXPECT_EQ(account->closeAuthority ? json(tx::toBase58(*account->closeAuthority)) : json(),
                  want["closeAuthority"]);
    }
}

// A valid record with a change: resized (new bytes zero) and bytes set.
std::vector<std::uint8_t> altered(std::vector<std::uint8_t> data, std::size_t size,
                                  std::vector<std::pair<std::size_t, std::uint8_t>> sets) {
    // The resize comes before the sets, so offsets refer to the new length and may lie in the
    // added bytes, as in altered(mint, 170, {{165, 1}}). Each offset must be below size. The data
    // is taken by value, so the base record stays intact for the next case.
    data.resize(size, 0);
    for (auto [at, value] : sets) data[at] = value;
    return data;
}

// Each case changes a valid record in one respect, so a refusal can be traced to that change. The
// base records are almost all zero bytes, which is valid: zero option tags mean absent, and a zero
// key is still a key.
TEST(SplLayouts, OnlyTheRecordsSizesTagsAndFlagsPass) {
    // The offsets used below follow from the field widths: a 4-byte option tag at 0 with its key
    // at 4, the 8-byte supply at 36, decimals at 44, the initialised flag at 45, and the freeze
    // authority tag at 46 with its key at 50. That ends at 82.
    std::vector<std::uint8_t> mint(kMintSize, 0);
    mint[0] = 1;   // mint authority present
    mint[45] = 1;  // initialised
    // Here the delegate tag is at 72, the state at 108, the native tag at 109 and the close
    // authority tag at 129, whose key ends the record at 165.
    std::vector<std::uint8_t> account(kTokenAccountSize, 0);
    account[108] = 1;  // initialised

    // A null says means the data must decode; otherwise it is a fragment the error message must
    // contain. asMint picks the decoder, so the same bytes can be given to the wrong one.
    struct Case { const char* what; std::vector<std::uint8_t> data; bool asMint; const char* says; };
    // Token-2022 data with extensions carries a type byte at offset 165, 1 for a mint and 2 for a
    // token account. A mint's 82 bytes are therefore followed by zero padding up to 165, and byte
    // 100 falls inside it. The type messages name the wanted type first, then the one found.
    // Option tags are 4-byte little-endian numbers, so bytes 1, 0, 0, 1 read as 1 + 2^24 =
    // 16777217; a decoder looking at just the first byte would let that pass.
    const Case cases[] = {
        {"the mint", mint, true, nullptr},
        {"no data (a wallet account)", {}, true, "invalid mint data: 0 bytes, 82 expected"},
        {"one byte short", altered(mint, 81, {}), true, "81 bytes, 82 expected"},
        {"one byte long", altered(mint, 83, {}), true, "83 bytes, 82 expected"},
        {"a token account read as a mint", account, true, "165 bytes, 82 expected"},
        {"a Token-2022 mint with extensions", altered(mint, 170, {{165, 1}}), true, nullptr},
        {"Token-2022 data of a token account read as a mint", altered(mint, 170, {{165, 2}}), true,
         "account type 1, not 2"},
        {"a Token-2022 mint whose padding is not zero", altered(mint, 170, {{165, 1}, {100, 9}}), true,
         "padding after the record is not zero"},
        {"mint authority tag 2", altered(mint, 82, {{0, 2}}), true, "the mint authority option tag is 2"},
        {"mint authority tag with a high byte", altered(mint, 82, {{3, 1}}), true, "option tag is 16777217"},
        {"freeze authority tag 5", altered(mint, 82, {{46, 5}}), true, "the freeze authority option tag is 5"},
        {"initialised flag 2", altered(mint, 82, {{45, 2}}), true, "the initialised flag is 2"},

        {"the token account", account, false, nullptr},
        {"no data", {}, false, "invalid token account data: 0 bytes, 165 expected"},
        {"one byte short", altered(account, 164, {}), false, "164 bytes, 165 expected"},
        {"a mint read as a token account", mint, false, "82 bytes, 165 expected"},
        {"a Token-2022 account with extensions", altered(account, 170, {{165, 2}}), false, nullptr},
        {"Token-2022 mint data read as a token account", altered(account, 170, {{165, 1}}), false,
         "account type 2, not 1"},
        {"state 3", altered(account, 165, {{108, 3}}), false, "the account state is 3"},
        {"delegate tag 2", altered(account, 165, {{72, 2}}), false, "the delegate option tag is 2"},
        {"native tag 2", altered(account, 165, {{109, 2}}), false, "the native amount option tag is 2"},
        {"close authority tag 2", altered(account, 165, {{129, 2}}), false, "the close authority option tag is 2"},
    };
    for (const Case& c : cases) {
        // An empty string stands for success. The decoder runs a second time to fetch the message,
        // which gives the same outcome because the data has not changed.
        const std::string error = c.asMint ? (decodeMint(c.data) ? "" : decodeMint(c.data).error().message)
                                           : (decodeTokenAccount(c.data) ? "" : decodeTokenAccount(c.data).error().message);
        // The null test has to come first, since passing a null pointer to find() is undefined.
        if (c.says == nullptr) {
            EXPECT_EQ(error, "") << c.what;
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        }
    }
}

TEST(SplAddresses, AssociatedAccountsAreTheLibrarysForBothPrograms) {
    json requests = json::array();
    std::vector<std::tuple<PublicKey, PublicKey, PublicKey>> asked;
    for (std::uint8_t i = 0; i < 6; ++i) {
        // Even numbers use the Token program and odd ones Token-2022, giving three pairs each. A
        // derivation that ignored its program argument would therefore disagree with the library
        // on half of them.
        const PublicKey program = i % 2 == 0 ? kTokenProgramId : kToken2022ProgramId;
        asked.emplace_back(keyOf(i), keyOf(static_cast<std::uint8_t>(100 + i)), program);
        requests.push_back({{"op", "associatedAddress"}, {"owner", textOf(i)},
                            {"mint", textOf(static_cast<std::uint8_t>(100 + i))}, {"program", tx::toBase58(program)}});
    }
    const json answers = peer(requests);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        // The order owner, mint, program matters: owner and mint are both plain keys, so swapping
        // them would compile and give a different address.
        const auto& [owner, mint, program] = asked[i];
        auto address = associatedTokenAddress(owner, mint, program);
        ASSERT_TRUE(address) << address.error().message;
        EXPECT_EQ(tx::toBase58(*address), answers[i]["address"]) << i;
    }
    // The program is part of the seeds: the same owner and mint give
    // another account under Token-2022.
    EXPECT_NE(*associatedTokenAddress(keyOf(1), keyOf(2), kTokenProgramId),
              *associatedTokenAddress(keyOf(1), keyOf(2), kToken2022ProgramId));
}

// Checks the search in three ways: against the library's address and bump, by rebuilding the
// address from the bump found, and by showing that the next higher bump is refused.
TEST(SplAddresses, BumpsAreTheLibrarysAndCurvePointsAreSkipped) {
    json requests = json::array();
    std::vector<std::vector<std::uint8_t>> seeds;
    for (std::uint8_t i = 0; i < 16; ++i) {
        // Lengths cycle through 0, 8, 16, 24 and 32 bytes, filled with i. So i = 4 gives 32 bytes
        // of 4, the longest seed allowed, while 0, 5, 10 and 15 all give the empty seed, which is
        // valid too.
        seeds.push_back(std::vector<std::uint8_t>(i % 5 * 8, static_cast<std::uint8_t>(i)));
        requests.push_back({{"op", "programAddress"}, {"seeds", {crypto::base64Encode(seeds.back())}},
                            {"program", tx::toBase58(kAssociatedTokenProgramId)}});
    }
    const json answers = peer(requests);
    int skipped = 0;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const Seed one[] = {seeds[i]};
        auto found = findProgramAddress(one, kAssociatedTokenProgramId);
        ASSERT_TRUE(found) << found.error().message;
        EXPECT_EQ(tx::toBase58(found->address), answers[i]["address"]) << i;
        EXPECT_EQ(found->bump, answers[i]["bump"]) << i;

        std::uint8_t bump = found->bump;
        // Seed refers to bytes held elsewhere, so the second element follows the local bump when
        // it changes further down. Both seeds[i] and bump must outlive this array. The bump goes
        // last, in the place where the search puts it.
        const Seed withBump[] = {seeds[i], Seed(&bump, 1)};
        EXPECT_EQ(*createProgramAddress(withBump, kAssociatedTokenProgramId), found->address);
        // 255 is the first bump tried, so nothing was skipped, and adding 1 would wrap to 0.
        if (found->bump == 255) continue;
        // Every higher bump was skipped because its hash is a curve point.
        ++skipped;
        // withBump sees the new value through its reference. If the search ended at 253, this asks
        // for 254, which it must have refused on the way down.
        bump = static_cast<std::uint8_t>(found->bump + 1);
        auto onCurve = createProgramAddress(withBump, kAssociatedTokenProgramId);
        ASSERT_FALSE(onCurve);
        EXPECT_EQ(onCurve.error().message, "program address: the hash is a curve point");
    }
    // Without this check the curve-point branch could go unexercised and the test would still
    // pass. About half of all hashes are curve points, so several of these seeds are expected to
    // skip.
    EXPECT_GT(skipped, 0) << "these seeds should include a bump below 255";
}

// A program address takes at most 16 seeds of at most 32 bytes, and the bump counts as one of
// them. The search therefore accepts 15 from its caller, while createProgramAddress, which adds no
// bump, refuses from 17.
TEST(SplAddresses, SeedLimitsAreKept) {
    const std::vector<std::uint8_t> long33(33, 1);
    const std::vector<std::uint8_t> ok32(32, 1);
    const Seed tooLong[] = {long33};
    EXPECT_EQ(createProgramAddress(tooLong, kTokenProgramId).error().message,
              "program address: a seed is longer than 32 bytes");
    EXPECT_FALSE(findProgramAddress(tooLong, kTokenProgramId));
    std::vector<Seed> sixteen(16, Seed(ok32));
    EXPECT_FALSE(findProgramAddress(sixteen, kTokenProgramId)) << "no room for the bump";
    std::vector<Seed> seventeen(17, Seed(ok32));
    EXPECT_EQ(createProgramAddress(seventeen, kTokenProgramId).error().message,
              "program address: more than 16 seeds");
    // Fifteen seeds and the bump make exactly 16. The seeds are also full length and identical, so
    // neither 32 bytes nor repetition is a reason to refuse.
    std::vector<Seed> fifteen(15, Seed(ok32));
    EXPECT_TRUE(findProgramAddress(fifteen, kTokenProgramId));
}

// Produces the same shape as the peer's answers, so two instructions compare as whole json values.
// The keys are an array, so their order counts as well as their flags: programs read accounts by
// position.
json instructionJson(const tx::Instruction& ix) {
    json keys = json::array();
    for (const tx::AccountMeta& meta : ix.accounts) {
        keys.push_back({{"pubkey", tx::toBase58(meta.pubkey)}, {"isSigner", meta.isSigner}, {"isWritable", meta.isWritable}});
    }
    return {{"programId", tx::toBase58(ix.programId)}, {"keys", keys}, {"data", crypto::base64Encode(ix.data)}};
}

// requests and ours grow in step, one entry each per instruction: three amounts times two
// instructions plus one create is 7 per program, 14 in total. Amounts 0 and the 64-bit maximum
// catch a narrowed or signed amount field.
TEST(SplInstructions, AreTheLibrarysForBothTokenPrograms) {
    json requests = json::array();
    std::vector<json> ours;
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    for (const PublicKey& program : {kTokenProgramId, kToken2022ProgramId}) {
        const std::string p = tx::toBase58(program);
        for (std::uint64_t amount : {std::uint64_t{0}, std::uint64_t{1000}, max}) {
            requests.push_back({{"op", "transfer"}, {"program", p}, {"source", textOf(1)}, {"destination", textOf(2)},
                                {"owner", textOf(3)}, {"amount", std::to_string(amount)}});
            ours.push_back(instructionJson(*tokenTransfer(program, keyOf(1), keyOf(2), keyOf(3), amount)));
            requests.push_back({{"op", "mintTo"}, {"program", p}, {"mint", textOf(4)}, {"destination", textOf(2)},
                                {"authority", textOf(3)}, {"amount", std::to_string(amount)}});
            ours.push_back(instructionJson(*tokenMintTo(program, keyOf(4), keyOf(2), keyOf(3), amount)));
        }
        requests.push_back({{"op", "createAssociated"}, {"payer", textOf(5)}, {"owner", textOf(6)}, {"mint", textOf(4)},
                            {"program", p}});
        json create = instructionJson(*createAssociatedTokenAccount(keyOf(5), keyOf(6), keyOf(4), program));
        // The rent sysvar our Create names last; the library leaves it out
        // and the program accepts both forms.
        ASSERT_EQ(create["keys"].size(), 7u);
        // The seventh account is compared in full before it is dropped, so the removal cannot hide
        // a wrong key or flag. The six that remain must match the library's exactly, order
        // included.
        EXPECT_EQ(create["keys"][6], (json{{"pubkey", tx::toBase58(kRentSysvarId)}, {"isSigner", false}, {"isWritable", false}}));
        create["keys"].erase(6);
        ours.push_back(create);
    }
    const json answers = peer(requests);
    // Asserted before the loop, which indexes answers by the position in ours.
    ASSERT_EQ(answers.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], answers[i]) << requests[i].dump();
}

// The program argument is checked when the instruction is built, so a wrong id gives an error
// instead of an instruction addressed to an unrelated program.
TEST(SplInstructions, OnlyTokenProgramsAreSentThem) {
    const PublicKey other = kAssociatedTokenProgramId;
    EXPECT_FALSE(tokenTransfer(other, keyOf(1), keyOf(2), keyOf(3), 1));
    EXPECT_FALSE(tokenMintTo(other, keyOf(1), keyOf(2), keyOf(3), 1));
    // The system program's id is 32 zero bytes, and Base58 writes each leading zero byte as "1",
    // hence the 32 ones in the message.
    auto create = createAssociatedTokenAccount(keyOf(1), keyOf(2), keyOf(3), tx::kSystemProgramId);
    ASSERT_FALSE(create);
    EXPECT_EQ(create.error().message, "not a token program: 11111111111111111111111111111111");
}

// Amounts are counted in base units with no decimals applied, so "1.5" is refused rather than
// scaled or rounded.
TEST(SplAmounts, OnlyWholeBaseUnitsThatFitSixtyFourBits) {
    struct Case { const char* text; std::optional<std::uint64_t> value; };
    // The largest value and the one above it both have 20 digits, so a length check could not
    // separate them. "01" is decimal 1, not octal. Signs, spaces, exponents and hex are refused
    // along with empty text.
    const Case cases[] = {
        {"1000", 1000},
        {"0", 0},
        {"01", 1},
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"1.5", std::nullopt},
        {"1.", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        auto value = parseTokenAmount(c.text);
        if (c.value) {
            ASSERT_TRUE(value) << c.text << ": " << value.error().message;
            EXPECT_EQ(*value, *c.value) << c.text;
        } else {
            EXPECT_FALSE(value) << c.text;
        }
    }
    // The two kinds of failure have their own wording: a character that is not a digit, and a
    // well-formed number that does not fit. Both quote the text as given.
    EXPECT_EQ(parseTokenAmount("1.5").error().message,
              "invalid amount \"1.5\": invalid digit in number (whole base units only)");
    EXPECT_EQ(parseTokenAmount("18446744073709551616").error().message,
              "invalid amount \"18446744073709551616\": above 18446744073709551615 base units");
}

}  // namespace
}  // namespace mistrova::solchain::spl
