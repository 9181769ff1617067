#pragma once
// The transaction lookup answer: the node's transaction and receipt objects
// rewritten into one fixed set of keys and encodings, whatever extra fields
// or spellings a node uses; a member of the wrong type or length is refused.
#include <nlohmann/json.hpp>
#include <optional>

#include "base/error.h"
#include "crypto/keccak.h"

namespace mistrova::ethchain {

// Fail on a member no encoding can stand for: a quantity that is not hex of
// at most 256 bits, an address not 20 bytes, a hash not 32, a log that is
// not an object of the expected members, "removed" that is not a bool.
[[nodiscard]] Result<nlohmann::ordered_json> transactionObject(const nlohmann::json& nodeTx);
[[nodiscard]] Result<nlohmann::ordered_json> receiptObject(const nlohmann::json& nodeReceipt);
// {"Transaction": ..., "TransactionReceipt": receipt or null}; the
// transaction must be readable and be the one asked for; a receipt that
// cannot be read, or is another transaction's, gives null.
[[nodiscard]] Result<nlohmann::ordered_json> txinfo(const nlohmann::json& nodeTx,
                                                    const std::optional<nlohmann::json>& nodeReceipt,
                                                    const crypto::Hash32& asked);

}  // namespace mistrova::ethchain
