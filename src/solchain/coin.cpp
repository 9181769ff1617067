// The native coin (SOL): balance, the fee of a transfer, and sending it.
#include "base/diagnostics.h"
#include "common/config.h"
#include "common/msg.h"
#include "common/res_balance.h"
#include "solchain/lamports.h"
#include "solchain/send_tx.h"
#include "solchain/sign_tx.h"
#include "solchain/sol_chain.h"
#include "solchain/sol_node.h"
#include "solchain/tx/system_program.h"

// Balance and the fee of a transfer.
namespace mistrova {
namespace {

// One signature at the base fee; no node is asked.
constexpr std::uint64_t kTransferFeeLamports = 5000;

}  // namespace

std::string SolChain::GetBalance(const std::string& add) {
    diag("enter sol GetBalance");
    auto client = GetSolConnection();
    if (!client) return GetResult(MsgCode::NodeConnectFailed);
    auto account = solchain::tx::parsePublicKey(add);
    if (!account) return GetResult(MsgCode::BalanceFailed, account.error().message);
    solchain::SolNode node(client, G_Timeout);
    auto lamports = node.balance(*account);
    if (!lamports) return GetResult(MsgCode::BalanceFailed, lamports.error().message);
    return balanceResult(add, solchain::lamToSol(*lamports));
}

std::string SolChain::GetFee() { return solchain::lamToSol(kTransferFeeLamports); }

}  // namespace mistrova

// Sending SOL.
namespace mistrova {

// Answers once the node has accepted the transaction (after its preflight
// simulation); it does not wait for confirmation.
std::string SolChain::Transfer(const std::string& from, const std::string& to, const std::string& value,
                               const std::string& pass) {
    auto client = GetSolConnection();
    if (!client) return GetResult(MsgCode::Failed, "connect is nil");
    solchain::SolNode node(client, G_Timeout);
    auto blockhash = node.latestBlockhash();
    if (!blockhash) return GetResult(MsgCode::Failed, blockhash.error().message);

    auto lamports = solchain::solTolam(value);
    if (!lamports) return GetResult(MsgCode::Failed, lamports.error().message);
    auto sender = solchain::tx::parseRoleKey(from, "sender");
    if (!sender) return GetResult(MsgCode::ParameterError, sender.error().message);
    auto receiver = solchain::tx::parseRoleKey(to, "receiver");
    if (!receiver) return GetResult(MsgCode::ParameterError, receiver.error().message);

    const solchain::tx::Instruction transfer = solchain::tx::systemTransfer(*sender, *receiver, *lamports);
    auto tx = solchain::tx::newTransaction(std::span(&transfer, 1), *blockhash, *sender);
    if (!tx) return GetResult(MsgCode::Failed, tx.error().message);
    auto signedTx = solchain::signTx(from, pass, std::move(*tx));
    if (!signedTx) return GetResult(MsgCode::Failed, signedTx.error().message);

    auto signature = solchain::sendSignedTransaction(node, *signedTx);
    if (!signature) return GetResult(MsgCode::Failed, signature.error().message);
    return GetResult(MsgCode::Success, *signature);
}

}  // namespace mistrova
