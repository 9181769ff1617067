// The Solana transaction layer: wire prefixes, Base64, strict key reading,
// legacy message compilation and serialisation, and SOL amounts.
#include <gtest/gtest.h>

#include <limits>

#include "base/hex.h"
#include "crypto/base64.h"
#include "solchain/lamports.h"
#include "solchain/tx/compact_u16.h"
#include "solchain/tx/message.h"
#include "solchain/tx/system_program.h"
#include "solchain/tx/transaction.h"

namespace mistrova::solchain::tx {
namespace {

// Equal bytes throughout keep keys with different fills distinct and make their byte order plain,
// which the ordering test below relies on.
PublicKey key(std::uint8_t fill) {
    PublicKey k{};
    k.fill(fill);
    return k;
}

// Each byte carries 7 bits, lowest first, and its high bit says that another byte follows. 0x80
// has zero low bits and 1 above them, so it becomes 80 01; 0xffff splits into 7, 7 and 2 bits,
// giving ff ff 03. The cases sit on both sides of each length change.
TEST(SolCompactU16, ShortestFormsAtEachBoundary) {
    struct Case { std::uint16_t value; const char* hex; };
    const Case cases[] = {{0, "00"},       {0x7f, "7f"},       {0x80, "8001"},
                          {0x3fff, "ff7f"}, {0x4000, "808001"}, {0xffff, "ffff03"}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        appendCompactU16(out, c.value);
        EXPECT_EQ(toHex(out), c.hex) << c.value;
    }
}

TEST(SolBase64, Rfc4648VectorsBothWays) {
    struct Case { const char* plain; const char* encoded; };
    const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},      {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        const std::string plain = c.plain;
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(crypto::base64Encode(bytes), c.encoded);
        auto decoded = crypto::base64Decode(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded;
        EXPECT_EQ(*decoded, bytes);
    }
}

// Decoding is strict, so one byte string has one accepted text. "Zh==" and "Zm9=" have proper
// padding but leave non-zero bits that belong to no byte; a lenient decoder would read "Zh==" as
// "f", the same as "Zg==". The others have a wrong length, misplaced padding, a newline or the URL
// alphabet's "-".
TEST(SolBase64, MalformedTextIsRefused) {
    for (const char* text : {"Zg=", "Zh==", "Zm9=", "Zm9v=Zm9", "Z===", "Zm9v\n", "Zm-v", "===="}) {
        EXPECT_FALSE(crypto::base64Decode(text)) << text;
    }
}

TEST(SolPublicKey, OnlyExactly32BytesOfBase58) {
    const std::string valid = "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU";
    ASSERT_TRUE(parsePublicKey(valid));
    EXPECT_EQ(toBase58(*parsePublicKey(valid)), valid);
    // Each leading "1" stands for one zero byte, so 32 of them are the all-zero key. This is also
    // why adding a single "1" to a valid key does not pass.
    EXPECT_EQ(*parsePublicKey("11111111111111111111111111111111"), PublicKey{});

    struct Case { std::string text; const char* says; };
    // Base58 leaves out 0 and l, among others, because they resemble other characters. The
    // 10000-character text is refused for its length, and the message gives characters instead of
    // decoded bytes.
    const Case cases[] = {
        {"", "empty text"},
        {valid.substr(0, 40), "decodes to 29 bytes, 32 expected"},
        {valid + "1", "decodes to 33 bytes, 32 expected"},
        {"0" + valid.substr(1), "invalid base58 digit ('0')"},
        {valid.substr(0, 43) + "l", "invalid base58 digit ('l')"},
        {" " + valid, "invalid base58 digit (' ')"},
        {std::string(10000, '2'), "10000 characters, too long for 32 bytes"},
    };
    for (const Case& c : cases) {
        auto parsed = parsePublicKey(c.text);
        ASSERT_FALSE(parsed) << c.text.substr(0, 60);
        EXPECT_EQ(parsed.error().message, std::string("invalid public key: ") + c.says) << c.text.substr(0, 60);
    }
    EXPECT_FALSE(parseSignature(valid)) << "a key is not a signature";
}

// The message @solana/web3.js 1.99 compiles (TransactionMessage and the
// older Transaction alike) for 0.5 SOL from 7xKX... to GELK... at this block hash.
TEST(SolMessage, TransferIsByteForByteThePublishedLibrarysMessage) {
    const PublicKey payer = *parsePublicKey("7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU");
    const PublicKey to = *parsePublicKey("GELKEcYQ9FzySow8n1ZVRMwiZAQ2kRVFjngio9xvZ1JW");
    const Hash blockhash = *parseHash("CmpNeggWJ4JaWJeJ8YKN1Zypmk7uvQq3PECGUCAEMbky");
    // The amount is in lamports: 500000000 is 0.5 SOL, or 0x1dcd6500, which ends up little-endian
    // in the instruction data as 00 65 cd 1d 00 00 00 00.
    const Instruction ix = systemTransfer(payer, to, 500000000);
    auto tx = newTransaction(std::span(&ix, 1), blockhash, payer);
    ASSERT_TRUE(tx) << tx.error().message;
    auto message = serializeMessage(tx->message);
    ASSERT_TRUE(message);
    EXPECT_EQ(crypto::base64Encode(*message),
              "AQABA2dSBVwgs+nYdGZW3fc4VVB/h6tth1I+THan+jYJapnr4kmxedVSCZEaBvFSmsC/1KG7iqHdfWL0pk0kiRt7GqcAAAAAAAAA"
              "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAK7rrUp5b8wuFdxMYGG0Xtmzc/Jq38eYyn0tjMWBgnGOAQICAAEMAgAAAABlzR0AAAAA");

    ASSERT_EQ(tx->signatures.size(), 1u) << "one empty slot for the one signer";
    auto wire = serializeTransaction(*tx);
    ASSERT_TRUE(wire);
    // The wire form is a one-byte signature count, one 64-byte slot and the message. The message
    // here is 150 bytes, so the whole is 215. Nothing has been signed yet: an empty slot is enough
    // to serialise.
    EXPECT_EQ(wire->size(), 1 + 64 + message->size());
    EXPECT_EQ((*wire)[0], 1);
}

// Expected order is writable signers, read-only signers, writable others, read-only others, with
// the payer first. The payer is listed in ix without any flags and must keep its signing, writable
// role; c becomes writable because the second instruction says so. Within a role, keys stay in
// order of first use: the all-zero system id comes after key(7), which sorting by bytes would
// reverse.
TEST(SolMessage, KeysAreOrderedByRoleAndMergedToTheirStrongestRole) {
    const PublicKey payer = key(9), a = key(1), b = key(2), c = key(3), program = key(7);
    Instruction ix;
    ix.programId = program;
    ix.accounts = {{a, false, true}, {b, true, false}, {c, false, false}, {payer, false, false}};
    ix.data = {0xaa};
    Instruction second;
    second.programId = kSystemProgramId;
    second.accounts = {{c, false, true}};  // c is writable after all
    const Instruction both[] = {ix, second};

    auto message = compileLegacyMessage(payer, both, Hash{});
    ASSERT_TRUE(message) << message.error().message;
    const std::vector<PublicKey> expected = {payer, b, a, c, program, kSystemProgramId};
    EXPECT_EQ(message->accountKeys, expected);
    // The header counts are what give each position its role: of six keys, the first 2 sign and
    // the last of those is read-only, while the final 2 are read-only. That leaves a and c
    // writable.
    EXPECT_EQ(message->header.numRequiredSignatures, 2);
    EXPECT_EQ(message->header.numReadonlySignedAccounts, 1);
    EXPECT_EQ(message->header.numReadonlyUnsignedAccounts, 2);
    ASSERT_EQ(message->instructions.size(), 2u);
    EXPECT_EQ(message->instructions[0].programIdIndex, 4);
    // Accounts are replaced by their positions in accountKeys but keep the instruction's own
    // order: a, b, c, payer become 2, 1, 3, 0.
    EXPECT_EQ(message->instructions[0].accounts, (std::vector<std::uint8_t>{2, 1, 3, 0}));
    EXPECT_EQ(message->instructions[1].programIdIndex, 5);
    EXPECT_EQ(message->instructions[1].accounts, (std::vector<std::uint8_t>{3}));
}

TEST(SolMessage, WhatTheWireCannotCarryIsRefused) {
    const PublicKey payer = key(9);
    // Account indices are single bytes, so more than 256 distinct keys cannot be addressed.
    // Splitting i over two bytes keeps 256 apart from 0, and the 1 in the third byte keeps the
    // first key from merging with the all-zero program id.
    Instruction many;
    for (int i = 0; i < 300; ++i) {
        PublicKey k{};
        k[0] = static_cast<std::uint8_t>(i);
        k[1] = static_cast<std::uint8_t>(i >> 8);
        k[2] = 1;
        many.accounts.push_back({k, false, false});
    }
    EXPECT_FALSE(compileLegacyMessage(payer, std::span(&many, 1), Hash{}));

    Instruction big = systemTransfer(payer, key(1), 1);
    // Building succeeds, since the size is checked on serialising. With 1200 data bytes the
    // transaction comes to 1404, above Solana's limit of 1232.
    big.data.resize(1200);
    auto tx = newTransaction(std::span(&big, 1), Hash{}, payer);
    ASSERT_TRUE(tx);
    auto wire = serializeTransaction(*tx);
    ASSERT_FALSE(wire);
    EXPECT_NE(wire.error().message.find("transaction too large"), std::string::npos);

    tx->signatures.clear();
    // The data goes back to its normal 12 bytes so that the missing signature slot is the one
    // remaining reason to refuse.
    tx->message.instructions[0].data.resize(12);
    EXPECT_FALSE(serializeTransaction(*tx)) << "a required signature slot is missing";

    tx->signatures.resize(1);
    // The slot is restored first. The message has three keys, so index 7 points past them.
    tx->message.instructions[0].accounts.push_back(7);
    EXPECT_FALSE(serializeMessage(tx->message)) << "an index outside the keys";
}

}  // namespace
}  // namespace mistrova::solchain::tx

namespace mistrova::solchain {
namespace {

// One SOL is 10^9 lamports, so up to nine decimals are kept exactly. Either side of the point may
// be empty, and leading zeros do not mean octal: "010" is ten SOL. The last case is the 64-bit
// maximum, which a double could not hold.
TEST(SolAmounts, SolTextBecomesExactlyTheLamportsWritten) {
    struct Case { const char* sol; std::uint64_t lamports; };
    const Case cases[] = {
        {"1", 1000000000},  {"0.5", 500000000},   {"1.25", 1250000000}, {".5", 500000000},
        {"5.", 5000000000}, {"0.000000001", 1},   {"0", 0},             {"01", 1000000000},
        {"00.5", 500000000}, {"007", 7000000000}, {"010", 10000000000},
        {"18446744073.709551615", std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& c : cases) {
        auto lamports = solTolam(c.sol);
        ASSERT_TRUE(lamports) << c.sol << ": " << lamports.error().message;
        EXPECT_EQ(*lamports, c.lamports) << c.sol;
    }
}

TEST(SolAmounts, AnythingElseIsABadNumber) {
    // A tenth decimal is refused even when it is zero, and "0.0" is refused although "0" is
    // accepted. "18446744073.709551616" is one lamport too many for 64 bits.
    for (const char* text : {"abc", "", "-1", "+1", "1e5", "1E-3", "0.0000000001", "1.0000000000", "0.0", " 1", "1 ",
                             "1,5", "0x10", "inf", "nan", "1..2", "18446744073.709551616", "99999999999999999999"}) {
        auto lamports = solTolam(text);
        ASSERT_FALSE(lamports) << text;
        EXPECT_EQ(lamports.error().message, "bad number") << text;
    }
}

// Trailing zeros are dropped, and the point with them when nothing follows it. The largest value
// gives the same text that solTolam accepts above, so it survives the trip both ways.
TEST(SolAmounts, LamportsReadAsSol) {
    EXPECT_EQ(lamToSol(0), "0");
    EXPECT_EQ(lamToSol(1500000000), "1.5");
    EXPECT_EQ(lamToSol(5000), "0.000005");
    EXPECT_EQ(lamToSol(2000000000), "2");
    EXPECT_EQ(lamToSol(std::numeric_limits<std::uint64_t>::max()), "18446744073.709551615");
}

}  // namespace
}  // namespace mistrova::solchain
