// The registered SPL mints (network 2 of the shared contract registry) and
// the ABI sources of the contract pages.
#include "base/diagnostics.h"
#include "common/config.h"
#include "common/contracts/contract_db.h"
#include "common/contracts/contract_files.h"
#include "common/msg.h"
#include "solchain/sol_chain.h"
#include "solchain/sol_node.h"
#include "solchain/spl/token_layouts.h"

namespace mistrova {
namespace {

constexpr int kSolanaNet = 2;

}  // namespace

// Only an account whose data is a mint can be registered; no name is read
// from the chain, so an empty name stays empty.
std::string SolChain::ImportContract(const std::string& cons) {
    auto request = contracts::parseImportRequest(cons);
    if (!request) return GetResult(MsgCode::ParameterError);
    auto client = GetSolConnection();
    if (!client) return GetResult(MsgCode::Failed, "connect is nil");
    auto mint = solchain::tx::parsePublicKey(request->address);
    if (!mint) return GetResult(MsgCode::Failed, mint.error().message);

    auto account = solchain::SolNode(client, G_Timeout).accountInfo(*mint);
    if (!account) {
        diag("get mint account:" + account.error().message);
        return GetResult(MsgCode::Failed, account.error().message);
    }
    if (auto record = solchain::spl::decodeMint(account->data); !record) {
        return GetResult(MsgCode::Failed, record.error().message);
    }
    return contracts::storeContractAnswer(kSolanaNet, {request->type, request->address, request->name});
}

std::string SolChain::GetContract() { return contracts::contractsAnswer(kSolanaNet); }

std::string SolChain::DeleteContract(const std::string& address) {
    return contracts::deleteContractAnswer(kSolanaNet, address);
}

// "ERC20" and "ERC721" are ordinary file names here.
std::string SolChain::LoadABI(const std::string& file) { return contracts::loadAbiAnswer(file, {"SPL"}); }

std::string SolChain::GetAbiFile() { return contracts::contractFilesAnswer(".abi", /*emptyAsText=*/false); }

}  // namespace mistrova
