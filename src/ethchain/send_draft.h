#pragma once
// The part of each send that turns the page's texts into a transaction's
// recipient, value, data and gas, shared by the send itself and by its
// preview: whatever the send refuses, the preview refuses with the same
// answer, before anything is signed. Nonce and fees are not part of it:
// the send asks the node for them, the preview asks in one batch.
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "abicodec/contract_abi.h"
#include "accounts/account.h"
#include "crypto/eip55.h"
#include "ethchain/eth_node.h"
#include "ethchain/tx/u256.h"
#include "rpc/json_rpc_client.h"

namespace mistrova::ethchain {

// A refusal is the exact text the bound function answers (an envelope, or
// the empty text where the send answers that).
template <typename T>
using Answered = std::expected<T, std::string>;

// What every draft carries.
struct SendDraft {
    std::shared_ptr<JsonRpcClient> client;
    accounts::AccountPtr account;         // the key file that signs
    crypto::Address20 sender{};           // whose nonce the node is asked for (the send's reading)
    std::optional<crypto::Address20> to;  // none: a contract creation
    ethchain::tx::U256 value = 0;
    ethchain::tx::Bytes data;
    std::uint64_t gas = 0;
    std::optional<abi::Function> function;  // the function "data" calls, if any
};

// doTransfer without its password: node client, sender, amount, recipient.
[[nodiscard]] Answered<SendDraft> transferDraft(const std::string& from, const std::string& to,
                                                const std::string& value);

// doInvokeContract up to the chain information: what is checked without
// asking the node anything.
struct InvocationInput {
    SendDraft draft;  // client, account, sender, contract (to) and function
    std::string from;
    std::string abiFile;
    std::vector<std::string> texts;
};
[[nodiscard]] Answered<InvocationInput> invocationInput(const std::string& from, const std::string& conAddr,
                                                        const std::string& abiFile, const std::string& funcName,
                                                        const std::string& param);
// The rest: amounts of the built-in token ABI scaled by the token's
// decimals, the call encoded and the node's gas estimate of it.
[[nodiscard]] Answered<SendDraft> invocationDraft(InvocationInput input);

// doDeployContract without its password, up to the gas estimate: node
// client, sender, the file's bytecode and the constructor arguments.
[[nodiscard]] Answered<SendDraft> deploymentDraft(const std::string& from, const std::string& file,
                                                  const std::string& funcAbi, const std::string& param);

}  // namespace mistrova::ethchain
