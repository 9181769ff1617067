// Transfers, associated token accounts and minting.
#include "base/diagnostics.h"
#include "common/msg.h"
#include "solchain/send_tx.h"
#include "solchain/sign_tx.h"
#include "solchain/spl/program_address.h"
#include "solchain/spl/program_ids.h"
#include "solchain/spl/token_amount.h"
#include "solchain/spl/token_instructions.h"
#include "solchain/token_accounts.h"
#include "solchain/token_functions.h"

namespace mistrova::solchain {
namespace {

// One instruction in a transaction paid and signed by payer, then sent;
// answers the transaction's own signature. Nothing is sent when signing fails.
Result<std::string> sendSigned(const SolNode& node, const tx::Instruction& instruction, const tx::PublicKey& payer,
                               const std::string& pass) {
    auto blockhash = node.latestBlockhash();
    if (!blockhash) return fail(blockhash.error());
    auto unsignedTx = tx::newTransaction(std::span(&instruction, 1), *blockhash, payer);
    if (!unsignedTx) return fail(unsignedTx.error());
    auto signedTx = signTx(tx::toBase58(payer), pass, std::move(*unsignedTx));
    if (!signedTx) return fail(signedTx.error());
    diag("send tx:");
    return sendSignedTransaction(node, *signedTx);
}

// The program that owns the mint: its accounts and instructions belong there.
Result<tx::PublicKey> mintProgram(const SolNode& node, const tx::PublicKey& mint) {
    auto account = node.accountInfo(mint);
    if (!account) return fail(Error::wrap("mint " + tx::toBase58(mint), account.error()));
    if (auto owned = spl::ownedByTokenProgram("mint " + tx::toBase58(mint), account->owner); !owned) {
        return fail(owned.error());
    }
    return account->owner;
}

}  // namespace

// Both token accounts are the owners' associated accounts, derived here
// from the mint's program: the node's listing only confirms they exist, so
// a node cannot name another account to pay or to spend from. The
// receiver's token account is never made here: a transfer to an owner
// without one fails before anything is signed.
Result<std::string> transfer(const SolNode& node, const tx::PublicKey& mint, const tx::PublicKey& from,
                             const tx::PublicKey& to, std::uint64_t amount, const std::string& pass) {
    auto program = mintProgram(node, mint);
    if (!program) return fail(program.error());
    auto source = associatedTokenAccount(node, from, mint, *program, "from owner dont have token account");
    if (!source) return fail(source.error());
    auto destination = associatedTokenAccount(node, to, mint, *program, "to owner dont have token account");
    if (!destination) return fail(destination.error());
    auto instruction = spl::tokenTransfer(*program, source->address, destination->address, from, amount);
    if (!instruction) return fail(instruction.error());
    return sendSigned(node, *instruction, from, pass);
}

namespace {

// An owner whose associated account of the mint exists already gets none:
// a second Create would only be refused by the node, in the node's words
// ("AlreadyProcessed", a program's error number), so nothing is signed or
// sent and the answer says what is the matter. Coins sent to the address
// before the account was made leave it owned by the system program; the
// Create still makes the token account there, so only a token program's
// account counts as made.
Status noTokenAccountYet(const SolNode& node, const tx::PublicKey& mint, const tx::PublicKey& owner,
                         const tx::PublicKey& program) {
    auto address = spl::associatedTokenAddress(owner, mint, program);
    if (!address) return fail(address.error());
    auto account = node.accountIfAny(*address);
    if (!account) return fail(Error::wrap("token account " + tx::toBase58(*address), account.error()));
    if (!account->has_value() || !spl::isTokenProgram((*account)->owner)) return {};
    return fail("the owner already has a token account of this mint: " + tx::toBase58(*address));
}

}  // namespace

Result<std::string> createTokenAccount(const SolNode& node, const tx::PublicKey& mint, const tx::PublicKey& owner,
                                       const tx::PublicKey& payer, const std::string& pass) {
    auto program = mintProgram(node, mint);
    if (!program) return fail(program.error());
    if (auto none = noTokenAccountYet(node, mint, owner, *program); !none) return fail(none.error());
    auto instruction = spl::createAssociatedTokenAccount(payer, owner, mint, *program);
    if (!instruction) return fail(instruction.error());
    return sendSigned(node, *instruction, payer, pass);
}

// Mints to the owner's associated account only, as transfer pays.
Result<std::string> mintTo(const SolNode& node, const tx::PublicKey& mint, const tx::PublicKey& owner,
                           const tx::PublicKey& payer, std::uint64_t amount, const std::string& pass) {
    auto program = mintProgram(node, mint);
    if (!program) return fail(program.error());
    auto destination = associatedTokenAccount(node, owner, mint, *program, "to owner dont have token account");
    if (!destination) return fail(destination.error());
    auto instruction = spl::tokenMintTo(*program, mint, destination->address, payer, amount);
    if (!instruction) return fail(instruction.error());
    return sendSigned(node, *instruction, payer, pass);
}

Outcome<std::string> invokeTokenContract(const SolNode& node, const tx::PublicKey& mint, const std::string& name,
                                         const std::vector<std::string>& params, const tx::PublicKey& payer,
                                         const std::string& pass) {
    const bool known = name == "transfer" || name == "createTokenAccount" || name == "mintTo";
    const std::size_t needed = name == "createTokenAccount" ? 1 : 2;
    if (!known || params.size() < needed) return refuse(MsgCode::Failed, GetMsgByCode(MsgCode::ParameterError));

    // Every parameter is read before the node is asked anything.
    auto owner = tx::parseRoleKey(params[0], "owner");
    if (!owner) return refuse(MsgCode::ParameterError, owner.error().message);
    std::uint64_t amount = 0;
    if (needed == 2) {
        auto parsed = spl::parseTokenAmount(params[1]);
        if (!parsed) return refuse(MsgCode::Failed, parsed.error().message);
        amount = *parsed;
    }

    Result<std::string> sent;
    if (name == "transfer") {
        sent = transfer(node, mint, payer, *owner, amount, pass);
    } else if (name == "createTokenAccount") {
        sent = createTokenAccount(node, mint, *owner, payer, pass);
    } else {
        sent = mintTo(node, mint, *owner, payer, amount, pass);
    }
    if (!sent) return refuse(MsgCode::Failed, sent.error().message);
    return *sent;
}

}  // namespace mistrova::solchain
