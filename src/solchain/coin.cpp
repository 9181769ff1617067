// The native coin (SOL): balance, the fee of a transfer, and sending it.
#include "base/diagnostics.h"
#include "common/config.h"
#include "common/msg.h"
#include "common/res_balance.h"
#include "solchain/lamports.h"
#include "solchain/send_draft.h"
#include "solchain/sol_chain.h"
#include "solchain/sol_node.h"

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
    auto draft = solchain::transferDraft(from, to, value);
    if (!draft) return answerOf(draft.error());
    const solchain::SolNode node(draft->client, G_Timeout);
    auto signature = solchain::signAndSend(node, from, std::move(draft->tx), pass, draft->step);
    if (!signature) return GetResult(MsgCode::Failed, signature.error().message);
    return GetResult(MsgCode::Success, *signature);
}

}  // namespace mistrova
