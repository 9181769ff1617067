// Signing a text and checking a signature: a recoverable secp256k1
// signature over Keccak-256 of the text's bytes alone (no prefix).
#include <nlohmann/json.hpp>

#include "base/hex.h"
#include "base/wipe_on_exit.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "crypto/eip55.h"
#include "crypto/keccak.h"
#include "crypto/secp256k1.h"
#include "ethchain/account_lookup.h"
#include "ethchain/eth_chain.h"

namespace mistrova {
namespace {

// The members of a signing request; "Ass" is the password, so every value
// is wiped when the request is done with, on every path.
struct Members : std::map<std::string, std::string> {
    Members() = default;
    Members(Members&&) = default;
    Members& operator=(Members&&) = default;
    ~Members() {
        for (auto& [key, value] : *this) wipe(value);
    }
};

// A JSON object whose members are all strings; a missing member reads as "".
Result<Members> decodeStringObject(const std::string& text) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    const WipeOnExit wiped([&value] { wipeJsonStrings(value); });
    if (value.is_discarded()) return fail("invalid character in JSON text");
    if (!value.is_object()) return fail("JSON value is not an object of texts");
    Members members;
    for (const auto& [key, member] : value.items()) {
        if (!member.is_string()) return fail("JSON member \"" + key + "\" is not a text");
        members[key] = member.get<std::string>();
    }
    return members;
}

std::string member(const Members& members, const char* key) {
    auto it = members.find(key);
    return it == members.end() ? std::string() : it->second;
}

}  // namespace

std::string EthChain::Signature(const std::string& info) {
    auto args = decodeStringObject(info);
    if (!args) return GetResult(MsgCode::ParameterError, args.error().message);
    accounts::AccountPtr account = ethchain::findAccount(member(*args, "Address"));
    if (!account) return "";
    const crypto::Hash32 hash = crypto::keccak256(member(*args, "Info"));
    SecureString password(member(*args, "Ass"));
    auto signature = ethchain::keyStore()->SignHashWithPassphrase(*account, password.str(), hash);
    if (!signature) return GetResult(MsgCode::Failed, signature.error().message);
    return DataResult(toHex(*signature));
}

std::string EthChain::SignatureVerify(const std::string& info) {
    auto args = decodeStringObject(info);
    if (!args) return GetResult(MsgCode::ParameterError, args.error().message);
    auto signature = fromHex(member(*args, "Sign"));
    if (!signature) return GetResult(MsgCode::Failed, signature.error().message);
    const crypto::Hash32 hash = crypto::keccak256(member(*args, "Info"));
    auto publicKey = crypto::recoverPublicKey(hash, *signature);
    if (!publicKey) return GetResult(MsgCode::Failed, publicKey.error().message);
    const std::string signer = crypto::checksumAddress(crypto::addressFromPublicKey(*publicKey));
    return GetResult(signer == member(*args, "Address") ? MsgCode::Success : MsgCode::Failed);
}

}  // namespace mistrova
