#pragma once
// What sets one chain kind's accounts apart, as data: the key folder's
// name, the maker of its keys and accounts, the key text an import reads and
// an export writes, and how an import of a key already held is answered.
// Everything else about accounts is one code path for both kinds (ChainAccounts).
#include <memory>
#include <optional>
#include <string>

#include "accounts/chain_adapter.h"
#include "accounts/key.h"
#include "accounts/private_key.h"
#include "base/error.h"
#include "base/secure_bytes.h"
#include "common/msg_code.h"

namespace mistrova::chainaccounts {

enum class HeldKeyImport {
    Refused,  // code 35: the key file, its password and its name stay
    Renamed,  // the key file and its password stay; the account takes the new name
};

struct AccountKind {
    std::string name;  // "eth" or "sol": the key folder below account/ and the list's "type"
    std::shared_ptr<const accounts::IChainAdapter> adapter;
    // The page's key text -> a key with a fresh id; the error is the detail of the refusal.
    Result<accounts::KeyPtr> (*keyFromText)(const std::string& text);
    MsgCode refusedKeyCode;  // the answer's code for a text that is no key of this kind
    HeldKeyImport heldKey;
    // The export file's text of a decrypted key; nothing for a key of another kind.
    std::optional<SecureString> (*exportText)(const accounts::PrivateKey& key);
};

}  // namespace mistrova::chainaccounts
