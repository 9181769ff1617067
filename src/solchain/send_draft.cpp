/*
 * Turns the texts of a SOL transfer into an unsigned transaction, and holds the shared steps that
 * put an instruction on a new block hash and then sign and send it. transferDraft asks the node
 * before it parses anything, so an unreachable node is reported ahead of a bad amount or address.
 * It refuses with a MsgCode and a text, while the other two functions pass a plain error up.
 */
#include "solchain/send_draft.h"

#include "common/config.h"
#include "common/msg.h"
#include "solchain/lamports.h"
#include "solchain/send_tx.h"
#include "solchain/sign_tx.h"
#include "solchain/tx/system_program.h"

namespace mistrova::solchain {

Result<tx::Transaction> onLatestBlockhash(const SolNode& node, const tx::Instruction& instruction,
                                          const tx::PublicKey& payer) {
    auto blockhash = node.latestBlockhash();
    if (!blockhash) return fail(blockhash.error());
    return tx::newTransaction(std::span(&instruction, 1), *blockhash, payer);
}

Result<std::string> signAndSend(const SolNode& node, const std::string& signer, tx::Transaction tx,
                                const std::string& pass, const DraftStep& step) {
    // The transaction is moved into signTx, so only signedTx may be used from here on.
    auto signedTx = signTx(signer, pass, std::move(tx));
    if (!signedTx) return fail(signedTx.error());
    return sendSignedTransaction(node, *signedTx, step);
}

// The block hash is asked first, then the texts are read: the order the
// send has always refused in.
Outcome<SendDraft> transferDraft(const std::string& from, const std::string& to, const std::string& value) {
    auto client = GetSolConnection();
    if (!client) return refuse(MsgCode::Failed, "connect is nil");
    const SolNode node(client, G_Timeout);
    auto blockhash = node.latestBlockhash();
    if (!blockhash) return refuse(MsgCode::Failed, blockhash.error().message);

    auto lamports = solTolam(value);
    // The amount is checked before the addresses, so when both are wrong the amount's error is the
    // one shown.
    if (!lamports) return refuse(MsgCode::Failed, lamports.error().message);
    auto sender = tx::parseRoleKey(from, "sender");
    if (!sender) return refuse(MsgCode::ParameterError, sender.error().message);
    auto receiver = tx::parseRoleKey(to, "receiver");
    if (!receiver) return refuse(MsgCode::ParameterError, receiver.error().message);

    SendDraft draft;
    draft.client = client;
    // signTx later compares this text with the Base58 of the first account key, so signer and
    // payer must name the same key.
    draft.signer = from;
    draft.payer = *sender;
    draft.instruction = tx::systemTransfer(*sender, *receiver, *lamports);
    draft.step.kind = "transfer";
    draft.step.recipient = *receiver;
    draft.step.amount = *lamports;
    auto unsignedTx = tx::newTransaction(std::span(&draft.instruction, 1), *blockhash, *sender);
    if (!unsignedTx) return refuse(MsgCode::Failed, unsignedTx.error().message);
    draft.tx = std::move(*unsignedTx);
    return draft;
}

}  // namespace mistrova::solchain
