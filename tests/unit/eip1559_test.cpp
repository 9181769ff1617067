// The EIP-1559 transaction rebuilt byte for byte from the published signed
// transactions, and the RLP rules under it.
#include "ethchain/tx/dynamic_fee_tx.h"

#include "crypto/secp256k1.h"
#include "ethchain/tx/rlp.h"
#include "ethchain/tx/signer.h"
#include "key_test_support.h"

namespace mistrova::ethchain::tx {
namespace {

using keytest::unhex;

// Builds transactions from JSON vectors, signs them and compares hashes and raw bytes with the
// expected ones, then tests the signer's refusals and the RLP encoding underneath. The path is
// fields, signing hash, recoverable signature, signed transaction, and from there back to the
// sender. The signing hash covers the chain id and access list, so a slip in encoding any field
// surfaces as a different hash. Amounts are read from strings because they may exceed 64 bits, and
// a null recipient leaves the field unset, which marks a contract creation.
DynamicFeeTx txFrom(const nlohmann::json& j) {
    DynamicFeeTx tx;
    tx.chainId = U256(j["chainId"].get<std::uint64_t>());
    tx.nonce = j["nonce"];
    tx.maxPriorityFeePerGas = U256(j["maxPriorityFeePerGas"].get<std::string>());
    tx.maxFeePerGas = U256(j["maxFeePerGas"].get<std::string>());
    tx.gas = j["gas"];
    if (!j["to"].is_null()) {
        const auto to = unhex(j["to"].get<std::string>());
        Address address{};
        std::copy(to.begin(), to.end(), address.begin());
        tx.to = address;
    }
    tx.value = U256(j["value"].get<std::string>());
    tx.data = unhex(j["data"].get<std::string>());
    return tx;
}

TEST(Eip1559, PublishedTransactionsRebuiltExactly) {
    const auto vectors = keytest::fixture("eip1559.json");
    const auto key = unhex(vectors["key"].get<std::string>());
    for (const char* name : {"transfer", "creation"}) {
        const auto& j = vectors[name];
        const DynamicFeeTx tx = txFrom(j);
        // Not each vector needs this hash: a wrong one would still show below, as the signature
        // inside the raw bytes would differ.
        if (j.contains("signingHash")) {
            EXPECT_EQ("0x" + toHex(signingHash(tx)), j["signingHash"].get<std::string>()) << name;
        }
        const Signer signer = latestSignerForChainId(tx.chainId);
        // Comparing raw bytes works only because signing is deterministic: the same hash and key
        // give the same signature.
        auto signature = crypto::signRecoverable(signingHash(tx), key);
        ASSERT_TRUE(signature.has_value()) << name;
        auto signedTx = signer.withSignature(tx, *signature);
        ASSERT_TRUE(signedTx.has_value()) << name;
        EXPECT_EQ("0x" + toHex(signedTx->rawBytes()), j["raw"].get<std::string>()) << name;
        EXPECT_EQ("0x" + toHex(signedTx->hash()), j["hash"].get<std::string>()) << name;
        // The sender is recovered from the signature and hash alone, so it also proves the parity
        // value right.
        auto sender = signer.sender(*signedTx);
        ASSERT_TRUE(sender.has_value());
        EXPECT_EQ(toHex(*sender), "f39fd6e51aad88f6f4ce6ab8827279cfffb92266");
    }
}

TEST(Eip1559, SignerRefusesAnotherChain) {
    DynamicFeeTx tx;
    tx.chainId = 1;
    // A blank signature will do, since the chain mismatch is what gets reported.
    const crypto::RecoverableSignature signature{};
    auto signedTx = latestSignerForChainId(5).withSignature(tx, signature);
    ASSERT_FALSE(signedTx.has_value());
    EXPECT_EQ(signedTx.error().message, "invalid chain id for signer");
    // A signature that is not r || s || v with v 0 or 1 is not attached.
    tx.chainId = 5;
    EXPECT_EQ(latestSignerForChainId(5).withSignature(tx, std::span(signature).first(64)).error().message,
              "invalid transaction v, r, s values");
    auto badParity = signature;
    // 27 is the legacy form of v; typed transactions carry the bare parity, 0 or 1.
    badParity[64] = 27;
    EXPECT_EQ(latestSignerForChainId(5).withSignature(tx, badParity).error().message,
              "invalid transaction v, r, s values");
}

// The signing hash with and without an access list, as a standard Ethereum
// library computes it (ethers 6, Transaction.unsignedHash of a type-2
// transaction with chain id 1 and every other field zero or empty).
TEST(Eip1559, AccessListIsEncoded) {
    DynamicFeeTx tx;
    tx.chainId = 1;
    EXPECT_EQ("0x" + toHex(signingHash(tx)), "0x85f23b4c1d3d39bb551f12847bf6123319ed584cbff9bdfc3e81409192d69edf");
    // One address with one storage key, so both levels of nested list are encoded.
    tx.accessList.push_back(AccessTuple{Address{}, {std::array<std::uint8_t, 32>{}}});
    EXPECT_EQ("0x" + toHex(signingHash(tx)), "0x40d997ad6939124e25a6fd916383e2459506cde24683000431f6fb46a8516535");
}

TEST(Rlp, EncodingRules) {
    using rlp::Bytes;
    // Zero is the empty string, not a 00 byte. Values up to 7f stand for themselves; from 80 on a
    // length prefix is needed, hence 8180.
    EXPECT_EQ(toHex(rlp::encodeUint(std::uint64_t{0})), "80");
    EXPECT_EQ(toHex(rlp::encodeUint(std::uint64_t{0x7f})), "7f");
    EXPECT_EQ(toHex(rlp::encodeUint(std::uint64_t{0x80})), "8180");
    EXPECT_EQ(toHex(rlp::encodeUint(std::uint64_t{1024})), "820400");
    EXPECT_EQ(toHex(rlp::encodeBytes(keytest::bytesOf("dog"))), "83646f67");
    EXPECT_EQ(toHex(rlp::encodeBytes({})), "80");
    const std::string lorem = "Lorem ipsum dolor sit amet, consectetur adipisicing elit";  // 56 bytes
    // 56 is the first length past the short form: b8 says one length byte follows, and 38 is 56.
    EXPECT_EQ(toHex(rlp::encodeBytes(keytest::bytesOf(lorem))).substr(0, 4), "b838");
    const std::vector<Bytes> catDog{rlp::encodeBytes(keytest::bytesOf("cat")), rlp::encodeBytes(keytest::bytesOf("dog"))};
    // Each word encodes to 4 bytes, so the list prefix is c0 + 8 = c8.
    EXPECT_EQ(toHex(rlp::encodeList(catDog)), "c88363617483646f67");
    EXPECT_EQ(toHex(rlp::encodeList({})), "c0");
    const U256 max = ~U256(0);
    EXPECT_EQ(toHex(rlp::encodeUint(max)), "a0" + std::string(64, 'f'));
}

}  // namespace
}  // namespace mistrova::ethchain::tx
