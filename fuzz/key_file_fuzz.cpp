// Key files and the encrypted records of the Data Space, as anyone may hand
// them to us. Input: "<password>\n<file text>".
//
// A file's scrypt or PBKDF2 cost is checked against the ceilings first (what
// a real read does before deriving); a cost above a light bound is then
// lowered in a copy before the full read, so the fuzzer spends its time in
// the parsing and checking, not in a derivation of a second per input.
//
// Property: a key read for an account (the key store's GetKey, given the
// file's own "address" member as the account's address, which is what the
// key folder scan lists) is the key of that address: whenever it succeeds,
// the address its private key derives is the file's address.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "accounts/eth/address.h"
#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/key_file_json.h"
#include "accounts/keystore/crypto_data.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/passphrase.h"
#include "accounts/sol/sol_chain_adapter.h"
#include "base/guarded_json.h"
#include "crypto/base58.h"
#include "crypto/kdf.h"
#include "fuzz_support.h"

namespace {

using namespace mistrova;
using nlohmann::json;

constexpr std::uint64_t kLightScryptN = 1024;
constexpr std::uint64_t kLightScryptRP = 8;
constexpr std::uint64_t kLightPbkdf2 = 2048;

std::uint64_t countOf(const json& params, const char* name) {
    auto it = params.find(name);
    if (it == params.end()) return 0;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    if (it->is_number_integer()) return static_cast<std::uint64_t>(std::max<std::int64_t>(0, it->get<std::int64_t>()));
    if (it->is_number_float()) {
        const double v = it->get<double>();
        return (v > 0 && v < 1.8e19) ? static_cast<std::uint64_t>(v) : 0;
    }
    return 0;
}

// Calls the ceiling checks on the file's own numbers, then lowers them.
void lightenParams(json& params) {
    if (!params.is_object()) return;
    const std::uint64_t n = countOf(params, "n"), r = countOf(params, "r"), p = countOf(params, "p");
    const std::uint64_t c = countOf(params, "c"), dklen = countOf(params, "dklen");
    (void)crypto::checkScryptParams(n, r, p, dklen);
    (void)crypto::checkPbkdf2Params(c, dklen);
    if (n > kLightScryptN) params["n"] = kLightScryptN;
    if (r > kLightScryptRP) params["r"] = kLightScryptRP;
    if (p > kLightScryptRP) params["p"] = kLightScryptRP;
    if (c > kLightPbkdf2) params["c"] = kLightPbkdf2;
}

std::string lightened(std::string_view text) {
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::string(text);
    for (const char* member : {"crypto", "Crypto"}) {
        auto crypto = value.find(member);
        if (crypto == value.end() || !crypto->is_object()) continue;
        auto params = crypto->find("kdfparams");
        if (params != crypto->end()) lightenParams(*params);
    }
    // A record of the Data Space is the crypto member alone.
    if (auto params = value.find("kdfparams"); params != value.end()) lightenParams(*params);
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

const accounts::eth::EthChainAdapter kEth;
const accounts::sol::SolChainAdapter kSol;

// The file's "address" member, as the key folder scan reads it.
std::string addressMember(std::string_view text) {
    const json value = json::parse(text, nullptr, false);
    if (!value.is_object()) return {};
    const auto member = value.find("address");
    return member != value.end() && member->is_string() ? member->get<std::string>() : std::string();
}

// A folder of this process's own for the one key file GetKey reads,
// removed when the run ends.
struct KeyFolder {
    std::string folder;
    KeyFolder() {
        char name[] = "/tmp/mistrova-fuzz-key-XXXXXX";
        FUZZ_CHECK(mkdtemp(name) != nullptr, "a temporary folder");
        folder = name;
    }
    ~KeyFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    KeyFolder(const KeyFolder&) = delete;
    KeyFolder& operator=(const KeyFolder&) = delete;
};

const std::string& keyFolder() {
    static const KeyFolder instance;
    return instance.folder;
}

const std::string& keyFilePath() {
    static const std::string path = keyFolder() + "/key.json";
    return path;
}

// The bytes each chain's address text stands for; the Ethereum key store
// reads address texts leniently (parseAddressLenient), so the file's text
// is read the same way.
std::vector<std::uint8_t> ethAddressBytes(std::string_view text) {
    const auto bytes = accounts::eth::parseAddressLenient(text);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> solAddressBytes(std::string_view text) {
    auto bytes = crypto::base58Decode(text);
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

void getKeyMatchesFileAddress(const std::string& text, std::string_view password,
                              const std::shared_ptr<const accounts::IChainAdapter>& adapter,
                              std::vector<std::uint8_t> (*addressBytes)(std::string_view)) {
    const std::string address = addressMember(text);
    {
        std::ofstream out(keyFilePath(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    const accounts::keystore::KeyStorePassphrase store(keyFolder(), 2, 1, adapter);
    auto key = store.GetKey(address, keyFilePath(), password);
    if (!key) return;
    // The key's address from its private key, not from the file.
    const std::vector<std::uint8_t> derived = addressBytes((*key)->GetStringAddress());
    FUZZ_CHECK(!derived.empty() && derived == addressBytes(address), "a key read for an address derives it");
    (*key)->ZeroKey();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [password, file] = fuzz::splitAt(fuzz::asText(data, size), "\n");
    // The raw text first: no derivation happens before the cost is checked.
    (void)accounts::cryptoJsonFromText(file);
    if (!jsonNestingWithin(file, kMaxGuardedJsonDepth)) {
        // Too deep for this harness to rewrite (or to cost anything): the
        // reader must refuse it before any derivation.
        auto key = accounts::keystore::DecryptKey(file, password, kEth);
        FUZZ_CHECK(!key, "a key file nested this deep is refused");
        return 0;
    }
    const std::string light = lightened(file);
    (void)accounts::keystore::DecryptKey(light, password, kEth);
    (void)accounts::keystore::DecryptKey(light, password, kSol);
    static const auto eth = std::make_shared<const accounts::eth::EthChainAdapter>();
    static const auto sol = std::make_shared<const accounts::sol::SolChainAdapter>();
    getKeyMatchesFileAddress(light, password, eth, ethAddressBytes);
    getKeyMatchesFileAddress(light, password, sol, solAddressBytes);
    if (auto record = accounts::cryptoJsonFromText(light)) {
        (void)accounts::keystore::DecryptDataV3(*record, password);
    }
    return 0;
}
