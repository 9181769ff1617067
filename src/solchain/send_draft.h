#pragma once
// The part of each Solana send that turns the page's texts into the
// unsigned transaction, shared by the send itself and by its preview:
// whatever the send refuses, the preview refuses with the same answer,
// before anything is signed. A draft holds one instruction.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/failure.h"
#include "rpc/json_rpc_client.h"
#include "solchain/sol_node.h"
#include "solchain/tx/transaction.h"

namespace mistrova::solchain {

// What the instruction does, as the confirmation shows it.
struct DraftStep {
    std::string kind;                           // "transfer", "mintTo", "createAssociatedTokenAccount"
    tx::PublicKey recipient{};                  // the SOL receiver or the owner of the receiving token account
    std::optional<std::uint64_t> amount;        // lamports, or token base units
    std::optional<tx::PublicKey> mint;          // SPL only
    std::optional<tx::PublicKey> tokenProgram;  // the program that owns the mint
    std::optional<tx::PublicKey> tokenAccount;  // the receiving token account
    std::optional<std::uint64_t> sourceTokens;  // a token transfer: what the source account holds
};

struct SendDraft {
    std::shared_ptr<JsonRpcClient> client;
    std::string signer;  // the paying account's address text
    tx::PublicKey payer{};
    tx::Instruction instruction;
    DraftStep step;
    tx::Transaction tx;  // unsigned, on the block hash the node gave
};

// doTransfer without its password.
[[nodiscard]] Outcome<SendDraft> transferDraft(const std::string& from, const std::string& to,
                                               const std::string& value);

// doInvokeContract without its password: the SPL writes (transfer, mintTo,
// createTokenAccount).
[[nodiscard]] Outcome<SendDraft> tokenDraft(const std::string& from, const std::string& conAddr,
                                            const std::string& abiFile, const std::string& funcName,
                                            const std::string& param);

// The draft's transaction on a fresh block hash from the node: the last
// step of every draft, after the instruction is known.
[[nodiscard]] Result<tx::Transaction> onLatestBlockhash(const SolNode& node, const tx::Instruction& instruction,
                                                        const tx::PublicKey& payer);

// Signs the draft's message with pass and sends it; answers the
// transaction's own signature. Nothing is sent when signing fails.
[[nodiscard]] Result<std::string> signAndSend(const SolNode& node, const std::string& signer, tx::Transaction tx,
                                              const std::string& pass, const DraftStep& step);

}  // namespace mistrova::solchain
