/*
 * Takes a wallet host from its settings to a funded Solana account: the node's URL is set before
 * the network is switched, and a new key is imported before it is funded.
 */
#include "support/sol_wallet.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "support/host_answers.h"
#include "support/solana_keypair.h"

namespace mistrova::testing {

std::string openFundedSolWallet(BridgeProcess& host, const std::string& nodeUrl, SolanaNode& node,
                                const std::string& password, std::uint64_t lamports) {
    host.callTexts("doConfig", {nlohmann::json{{"language", "en"}, {"solAddress", nodeUrl}}.dump()});
    host.callTexts("doChangeNet", {"Solana"});
    const nlohmann::json pair = newSolanaKeypair();
    const std::string address = pair.at("publicKey");
    const nlohmann::json imported = envelope(host.callTexts("doImportAccount", {password, "payer", pair.at("secretKey")}));
    if (imported["Code"] != 0) throw std::runtime_error("the payer's import was refused: " + imported.dump());
    // Sent straight to the node, so a proxy at nodeUrl neither logs nor alters this request.
    node.airdrop(address, lamports);
    return address;
}

}  // namespace mistrova::testing
