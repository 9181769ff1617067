// Looking a transaction up by its signature.
#include "base/diagnostics.h"
#include "common/config.h"
#include "common/json_text.h"
#include "solchain/sol_chain.h"
#include "solchain/sol_node.h"

namespace mistrova {

// Every failure answers the empty text: the query page then shows nothing.
std::string SolChain::QueryTx(const std::string& hs) {
    auto client = GetSolConnection();
    if (!client) return "";
    auto signature = solchain::tx::parseSignature(hs);
    if (!signature) return "";
    solchain::SolNode node(client, G_Timeout);
    auto record = node.transaction(*signature);
    if (!record) {
        diag("get sol transaction err:" + record.error().message);
        return "";
    }
    return dumpJson(*record);
}

}  // namespace mistrova
