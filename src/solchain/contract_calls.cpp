// ReadContract, InvokeContract and GetContractBalance: Solana has no
// ABI-encoded calls, so the ABI only names the function and counts its
// parameters; the name then selects the SPL token function.
#include <nlohmann/json.hpp>
#include <optional>

#include "abicodec/contract_abi.h"
#include "base/diagnostics.h"
#include "base/guarded_json.h"
#include "common/config.h"
#include "common/contracts/contract_files.h"
#include "common/failure.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "common/res_balance.h"
#include "solchain/abi_choice.h"
#include "solchain/send_draft.h"
#include "solchain/send_tx.h"
#include "solchain/sign_tx.h"
#include "solchain/sol_chain.h"
#include "solchain/token_functions.h"

namespace mistrova {
namespace {

// A call that checkedCall has matched to the ABI: params has exactly as many texts as the chosen
// function has inputs. The texts themselves are not checked against the input types.
struct TokenCall {
    std::string name;
    std::vector<std::string> params;
};

// The page's parameters: a JSON list of texts; anything else counts as no
// parameters at all.
std::vector<std::string> parameterTexts(const std::string& text) {
    // Unreadable text therefore still goes through the count check: it passes for a function
    // without inputs and is refused for one that has some.
    return contracts::argumentTexts(text).value_or(std::vector<std::string>{});
}

Outcome<abi::ContractAbi> loadAbi(const std::string& abiFile) { return contracts::loadContractAbi(abiFile, {"SPL"}); }

// The ABI names the function and fixes its parameter count; nothing here
// asks the node anything.
Outcome<TokenCall> checkedCall(const std::string& abiFile, const std::string& funcName, const std::string& param) {
    auto abi = loadAbi(abiFile);
    if (!abi) return std::unexpected(abi.error());
    std::vector<std::string> params = parameterTexts(param);
    // Must run before params is moved into the result below, since the overload is chosen by its
    // size.
    const abi::Function* function = solchain::functionTaking(*abi, funcName, params.size());
    if (function == nullptr) return refuse(MsgCode::Failed);
    // functionTaking may return a function of another size. With three texts and only a two-input
    // "transfer", it returns that one, and 3 != 2 ends in ParameterError; an unknown name has
    // already ended in Failed.
    if (params.size() != function->inputs.size()) return refuse(MsgCode::ParameterError);
    return TokenCall{funcName, std::move(params)};
}

}  // namespace

// The mint and the payer are addresses a transaction acts on and is paid
// from: a damaged text is a parameter error, refused before anything else.
Outcome<solchain::SendDraft> solchain::tokenDraft(const std::string& from, const std::string& conAddr,
                                                  const std::string& abiFile, const std::string& funcName,
                                                  const std::string& param) {
    // The checks that need no node come first, so a wrong call or address is refused before a
    // connection is asked for.
    auto call = checkedCall(abiFile, funcName, param);
    if (!call) return std::unexpected(call.error());
    auto mint = tx::parseRoleKey(conAddr, "mint");
    if (!mint) return refuse(MsgCode::ParameterError, mint.error().message);
    auto payer = tx::parseRoleKey(from, "payer");
    if (!payer) return refuse(MsgCode::ParameterError, payer.error().message);
    auto client = GetSolConnection();
    if (!client) return refuse(MsgCode::Failed, "connect is nil");

    const SolNode node(client, G_Timeout);
    auto write = tokenWrite(node, *mint, call->name, call->params, *payer);
    if (!write) return std::unexpected(write.error());
    // The blockhash is fetched after the instruction is ready, because it expires: time spent in
    // tokenWrite does not use up its life.
    auto unsignedTx = onLatestBlockhash(node, write->instruction, *payer);
    if (!unsignedTx) return refuse(MsgCode::Failed, unsignedTx.error().message);
    SendDraft draft;
    draft.client = client;
    // Signer text and payer key both come from the one parsed key, so the account asked to sign is
    // the one the transaction names as payer.
    draft.signer = tx::toBase58(*payer);
    draft.payer = *payer;
    // The instruction is moved only now because onLatestBlockhash above still needed it; write
    // must not be read after these moves.
    draft.instruction = std::move(write->instruction);
    draft.step = std::move(write->step);
    draft.tx = std::move(*unsignedTx);
    return draft;
}

std::string SolChain::ReadContract(const std::string& from, const std::string& conAdd, const std::string& abiFile,
                                   const std::string& funcName, const std::string& paremters) {
    auto call = checkedCall(abiFile, funcName, paremters);
    if (!call) return answerOf(call.error());
    // A damaged mint address answers Failed here, while tokenDraft answers ParameterError for the
    // same text.
    auto mint = solchain::tx::parsePublicKey(conAdd);
    if (!mint) return GetResult(MsgCode::Failed, mint.error().message);
    auto client = GetSolConnection();
    if (!client) return GetResult(MsgCode::Failed, "connect is nil");

    const solchain::SolNode node(client, G_Timeout);
    auto texts = solchain::readTokenContract(node, *mint, call->name, call->params);
    if (!texts) return GetResult(MsgCode::Failed, texts.error().message);
    // The answer is a JSON list even when the function yields a single text.
    return DataResult(dumpJson(nlohmann::json(*texts)));
}

std::string SolChain::InvokeContract(const std::string& from, const std::string& conAdd, const std::string& abiFile,
                                     const std::string& funcName, const std::string& param, const std::string& pass) {
    // Draft, sign, send: the password is first used once the draft is complete, and a failure at
    // any stage ends the call with that stage's message.
    auto draft = solchain::tokenDraft(from, conAdd, abiFile, funcName, param);
    if (!draft) return answerOf(draft.error());
    const solchain::SolNode node(draft->client, G_Timeout);
    // Only tx is moved out of the draft; its step is still needed for the send below.
    auto signedTx = solchain::signTx(draft->signer, pass, std::move(draft->tx));
    if (!signedTx) return GetResult(MsgCode::Failed, signedTx.error().message);
    diag("send tx:");
    auto signature = solchain::sendSignedTransaction(node, *signedTx, draft->step);
    if (!signature) return GetResult(MsgCode::Failed, signature.error().message);
    return DataResult(*signature);
}

// Only the type "SPL" has a balance on Solana: the owner's amount in base units.
std::string SolChain::GetContractBalance(const std::string& assetType, const std::string& conAddr,
                                         const std::string& ownerAddr) {
    const std::string notSupported = GetResult(MsgCode::Failed, kNotSupport);
    auto abi = loadAbi(assetType);
    // A failed ABI load gets the same answer as a foreign type, so the load error itself is not
    // reported.
    if (!abi || assetType != "SPL") return notSupported;
    bool hasBalanceOf = false;
    for (const abi::Function* function : abi->byName("balanceOf")) {
        // One matching overload is enough, and |= keeps it: balanceOf(address) followed by a
        // two-input balanceOf stays true. The size test comes first so that inputs[0] is not read
        // from an empty list.
        hasBalanceOf |= function->inputs.size() == 1 && function->inputs[0].typeText == "address";
    }
    if (!hasBalanceOf) return notSupported;

    auto client = GetSolConnection();
    if (!client) return GetResult(MsgCode::Failed, "connect is nil");
    auto mint = solchain::tx::parsePublicKey(conAddr);
    if (!mint) return GetResult(MsgCode::Failed, mint.error().message);
    const solchain::SolNode node(client, G_Timeout);
    auto texts = solchain::readTokenContract(node, *mint, "balanceOf", {ownerAddr});
    if (!texts) return GetResult(MsgCode::Failed, texts.error().message);
    // front() below needs at least one text, so an empty answer is turned into a failure first.
    if (texts->empty()) return GetResult(MsgCode::Failed, "result null");
    return balanceResult(ownerAddr, texts->front());
}

}  // namespace mistrova
