#pragma once
// The transaction lookup answer: the node's transaction and receipt objects
// rewritten into one fixed set of keys and encodings, whatever extra fields
// or spellings a node uses.
#include <nlohmann/json.hpp>
#include <optional>

namespace mistrova::ethchain {

[[nodiscard]] nlohmann::ordered_json transactionObject(const nlohmann::json& nodeTx);
[[nodiscard]] nlohmann::ordered_json receiptObject(const nlohmann::json& nodeReceipt);
// {"Transaction": ..., "TransactionReceipt": receipt or null}
[[nodiscard]] nlohmann::ordered_json txinfo(const nlohmann::json& nodeTx,
                                            const std::optional<nlohmann::json>& nodeReceipt);

}  // namespace mistrova::ethchain
