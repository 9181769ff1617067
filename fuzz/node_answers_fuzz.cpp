// Every Ethereum and Solana node method the wallet calls, answered with the
// fuzz input through the real transport (libcurl over loopback).
// Input: byte 0 picks the method, byte 1's low bit picks HTTP 200 or 500,
// the rest is the answer body.
//
// Properties: nothing throws or crashes; every failure has a text; a
// quantity answered (nonce, gas price, tip, chain id, balance, gas limit) is
// exactly the number the answer's "result" spells, and one read into 64
// bits is refused rather than cut when it is larger.
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "base/diagnostics.h"
#include "common/json_text.h"
#include "ethchain/eth_node.h"
#include "fuzz_support.h"
#include "loopback_node.h"
#include "quantity_reading.h"
#include "rpc/json_rpc_client.h"
#include "solchain/priority_fee.h"
#include "solchain/sol_node.h"
#include "solchain/spl/token_layouts.h"
#include "solchain/token_accounts.h"

namespace {

using namespace mistrova;
using std::chrono::milliseconds;

constexpr milliseconds kLimit{2000};

struct Nodes {
    fuzz::LoopbackNode server;
    std::shared_ptr<JsonRpcClient> client = JsonRpcClient::make(server.url()).value();
    ethchain::EthNode eth{client};
    solchain::SolNode sol{client, kLimit};
};

Nodes& nodes() {
    static Nodes* instance = new Nodes();  // lives for the whole run
    return *instance;
}

template <typename R>
void expectText(const R& result) {
    if (!result) FUZZ_CHECK(!result.error().message.empty(), "a failure says why");
}

// The answer's "result" read independently of the client.
std::optional<BigInteger> answeredQuantity(std::string_view body) {
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object()) return std::nullopt;
    const auto result = answer.find("result");
    if (result == answer.end() || !result->is_string()) return std::nullopt;
    return fuzz::exactQuantity(result->get<std::string>());
}

template <typename Number>
void expectQuantity(const Result<Number>& result, std::string_view body) {
    expectText(result);
    if (!result) return;
    const auto exact = answeredQuantity(body);
    FUZZ_CHECK(exact && *exact == BigInteger(*result), "a quantity answered is read exactly");
}

void callMethod(Nodes& n, unsigned which, std::string_view body) {
    const auto d = ethchain::Deadline::after(kLimit);
    const crypto::Address20 account{};
    const crypto::Hash32 hash{};
    ethchain::CallMsg msg;
    msg.to = crypto::Address20{};
    switch (which % 17) {
        case 0: expectQuantity(n.eth.nonceAt(account, d), body); break;
        case 1: expectQuantity(n.eth.gasPrice(d), body); break;
        case 2: expectQuantity(n.eth.maxPriorityFeePerGas(d), body); break;
        case 3: expectQuantity(n.eth.chainId(d), body); break;
        case 4: expectQuantity(n.eth.balanceAt(account, d), body); break;
        case 5: expectText(n.eth.sendRawTransaction(ethchain::tx::SignedDynamicFeeTx{}, d)); break;
        case 6: {
            auto tx = n.eth.transactionByHash(hash, d);
            expectText(tx);
            if (tx) (void)dumpJson(*tx);
            break;
        }
        case 7: {
            auto receipt = n.eth.transactionReceipt(hash, d);
            expectText(receipt);
            if (receipt) (void)dumpJson(*receipt);
            break;
        }
        case 8: expectQuantity(n.eth.estimateGas(msg, d), body); break;
        case 9: expectText(n.eth.callContract(msg, d)); break;
        case 10: expectText(n.sol.latestBlockhash()); break;
        case 11: {
            const std::uint8_t wire[] = {1, 2, 3};
            expectText(n.sol.sendTransaction(wire));
            break;
        }
        case 12: expectText(n.sol.balance(solchain::tx::PublicKey{})); break;
        case 13: {
            auto tx = n.sol.transaction(solchain::tx::Signature{});
            expectText(tx);
            if (tx) (void)dumpJson(*tx);
            break;
        }
        case 14: {
            // Both read a list out of a {"context", "value"} or a bare list.
            auto status = n.sol.signatureStatus(solchain::tx::Signature{});
            expectText(status);
            auto fees = n.sol.recentPrioritizationFees({solchain::tx::PublicKey{}});
            expectText(fees);
            if (fees && *fees) (void)solchain::medianNonZeroFee(**fees);
            break;
        }
        case 15: {
            auto info = n.sol.accountInfo(solchain::tx::PublicKey{});
            expectText(info);
            if (info) {
                (void)solchain::spl::decodeMint(info->data);
                (void)solchain::spl::decodeTokenAccount(info->data);
            }
            break;
        }
        case 16: {
            solchain::tx::PublicKey owner{};
            owner[0] = 1;
            expectText(solchain::shownTokenAccount(n.sol, owner, solchain::tx::PublicKey{}, "no token account"));
            expectText(solchain::associatedTokenAccount(n.sol, owner, solchain::tx::PublicKey{}, owner, "no token account"));
            break;
        }
        default: {
            // The bare transport, as the network check and the chain id pin use it.
            auto answer = n.client->call("eth_chainId", nlohmann::json::array(), kLimit);
            expectText(answer);
            if (answer) (void)dumpJson(*answer);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refused token accounts write a diagnostic line each; keep the run quiet.
    setDiagnosticSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    Nodes& n = nodes();
    const std::string body(fuzz::asText(data + 2, size - 2));
    n.server.setAnswer((data[1] & 1) != 0 ? 500 : 200, body);
    callMethod(n, data[0], body);
    return 0;
}
