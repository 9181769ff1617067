#pragma once
// The transaction lookup answer: the node's transaction and receipt objects
// rewritten into one fixed set of keys and encodings, whatever extra fields
// or spellings a node uses.
#include <nlohmann/json.hpp>
#include <optional>

#include "base/error.h"

namespace mistrova::ethchain {

[[nodiscard]] nlohmann::ordered_json transactionObject(const nlohmann::json& nodeTx);
// Fails on a member whose type no encoding can stand for (a log that is not
// an object of the expected members, "removed" that is not a bool).
[[nodiscard]] Result<nlohmann::ordered_json> receiptObject(const nlohmann::json& nodeReceipt);
// {"Transaction": ..., "TransactionReceipt": receipt or null}; the
// transaction must be an object, a receipt that cannot be read gives null.
[[nodiscard]] Result<nlohmann::ordered_json> txinfo(const nlohmann::json& nodeTx,
                                                    const std::optional<nlohmann::json>& nodeReceipt);

}  // namespace mistrova::ethchain
