// Balance and the fee of a transfer.
#include "base/diagnostics.h"
#include "common/config.h"
#include "common/msg.h"
#include "common/res_balance.h"
#include "solchain/lamports.h"
#include "solchain/sol_chain.h"
#include "solchain/sol_node.h"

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
