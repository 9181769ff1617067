#pragma once
// The Ethereum JSON-RPC methods the chain uses, over the shared transport.
// Addresses travel as "0x" + 40 lowercase digits, quantities as 0x-hex.
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/error.h"
#include "crypto/eip55.h"
#include "ethchain/tx/dynamic_fee_tx.h"
#include "ethchain/tx/u256.h"
#include "rpc/json_rpc_client.h"

namespace mistrova::ethchain {

// One time limit for a whole operation: each request gets what is left.
class Deadline {
public:
    // No limit of its own: the transport's ceiling applies to each request.
    static Deadline none() { return Deadline(std::nullopt); }
    static Deadline after(std::chrono::milliseconds limit) {
        return Deadline(std::chrono::steady_clock::now() + limit);
    }
    [[nodiscard]] std::chrono::milliseconds remaining() const;

private:
    explicit Deadline(std::optional<std::chrono::steady_clock::time_point> at) : at_(at) {}
    std::optional<std::chrono::steady_clock::time_point> at_;
};

// A call object for eth_call and eth_estimateGas.
struct CallMsg {
    crypto::Address20 from{};
    std::optional<crypto::Address20> to;  // none: a contract creation
    ethchain::tx::Bytes data;
    std::optional<ethchain::tx::U256> gasPrice;
};

class EthNode {
public:
    explicit EthNode(std::shared_ptr<JsonRpcClient> client) : client_(std::move(client)) {}

    [[nodiscard]] const std::string& url() const { return client_->url(); }

    // The account's transaction count at "pending": the transactions the
    // node holds in its pool count too, so a send right after another takes
    // the next nonce instead of replacing it.
    [[nodiscard]] Result<std::uint64_t> nonceAt(const crypto::Address20& account, const Deadline& d) const;
    [[nodiscard]] Result<ethchain::tx::U256> gasPrice(const Deadline& d) const;
    [[nodiscard]] Result<ethchain::tx::U256> maxPriorityFeePerGas(const Deadline& d) const;
    [[nodiscard]] Result<ethchain::tx::U256> chainId(const Deadline& d) const;
    [[nodiscard]] Result<ethchain::tx::U256> balanceAt(const crypto::Address20& account, const Deadline& d) const;
    [[nodiscard]] Status sendRawTransaction(const ethchain::tx::SignedDynamicFeeTx& tx, const Deadline& d) const;
    // null from the node becomes the failure "not found".
    [[nodiscard]] Result<nlohmann::json> transactionByHash(const crypto::Hash32& hash, const Deadline& d) const;
    // Whether the node holds the transaction (pooled or mined); null is false.
    [[nodiscard]] Result<bool> knowsTransaction(const crypto::Hash32& hash, const Deadline& d) const;
    [[nodiscard]] Result<nlohmann::json> transactionReceipt(const crypto::Hash32& hash, const Deadline& d) const;
    [[nodiscard]] Result<std::uint64_t> estimateGas(const CallMsg& msg, const Deadline& d) const;
    [[nodiscard]] Result<ethchain::tx::Bytes> callContract(const CallMsg& msg, const Deadline& d) const;

private:
    [[nodiscard]] Result<nlohmann::json> call(const std::string& method, const nlohmann::json& params,
                                              const Deadline& d) const;
    [[nodiscard]] Result<ethchain::tx::U256> quantity(const std::string& method, const nlohmann::json& params,
                                                      const Deadline& d) const;

    std::shared_ptr<JsonRpcClient> client_;
};

// "0x" + 40 lowercase hexadecimal digits.
[[nodiscard]] std::string addressParam(const crypto::Address20& address);
// "0x" + hexadecimal without leading zeros ("0x0" for zero).
[[nodiscard]] std::string quantityParam(const ethchain::tx::U256& value);
// Reads a 0x-hex quantity; refuses anything else.
[[nodiscard]] Result<ethchain::tx::U256> parseQuantity(const nlohmann::json& value);

}  // namespace mistrova::ethchain
