// The SPL token functions (token_functions.h): reads of mints and token
// accounts; transfers, associated token accounts and minting.
#include "base/diagnostics.h"
#include "common/msg.h"
#include "solchain/spl/program_address.h"
#include "solchain/spl/program_ids.h"
#include "solchain/spl/token_amount.h"
#include "solchain/spl/token_instructions.h"
#include "solchain/token_accounts.h"
#include "solchain/token_functions.h"

// Reading mints and token accounts.
namespace mistrova::solchain {
namespace {

std::string optionalKeyText(const std::optional<tx::PublicKey>& key) { return key ? tx::toBase58(*key) : "null"; }

std::vector<std::string> accountTexts(const tx::PublicKey& address, const spl::TokenAccount& record) {
    return {tx::toBase58(address), tx::toBase58(record.mint), tx::toBase58(record.owner),
            std::to_string(record.amount)};
}

}  // namespace

Result<std::vector<std::string>> mintInfo(const SolNode& node, const tx::PublicKey& mint) {
    auto account = node.accountInfo(mint);
    if (!account) return fail(account.error());
    const std::string program = spl::tokenProgramName(account->owner);
    auto record = spl::decodeMint(account->data);
    if (!record) return fail(record.error());
    return std::vector<std::string>{program,
                                    optionalKeyText(record->mintAuthority),
                                    std::to_string(record->supply),
                                    std::to_string(record->decimals),
                                    record->isInitialized ? "true" : "false",
                                    optionalKeyText(record->freezeAuthority)};
}

Result<std::vector<std::string>> balanceOf(const SolNode& node, const tx::PublicKey& mint,
                                           const tx::PublicKey& owner) {
    auto listed = shownTokenAccount(node, owner, mint, GetMsgByCode(MsgCode::AccountNotExist));
    if (!listed) return fail(listed.error());
    return std::vector<std::string>{std::to_string(listed->record.amount)};
}

Result<std::vector<std::string>> getTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                                 const tx::PublicKey& mint) {
    auto listed = shownTokenAccount(node, owner, mint, GetMsgByCode(MsgCode::AccountNotExist));
    if (!listed) return fail(listed.error());
    return accountTexts(listed->address, listed->record);
}

Result<std::vector<std::string>> balanceOfAccount(const SolNode& node, const tx::PublicKey& mint,
                                                  const tx::PublicKey& account) {
    auto info = node.accountInfo(account);
    if (!info) return fail(info.error());
    auto record = spl::decodeTokenAccount(info->data);
    if (!record) return fail(record.error());
    if (record->mint != mint) return fail(GetMsgByCode(MsgCode::TokenNotAssociated));
    // Only a token program's account is a token account, whatever its data says.
    if (auto owned = spl::ownedByTokenProgram("account " + tx::toBase58(account), info->owner); !owned) {
        return fail(owned.error());
    }
    return accountTexts(account, *record);
}

Result<std::vector<std::string>> readTokenContract(const SolNode& node, const tx::PublicKey& mint,
                                                   const std::string& name, const std::vector<std::string>& params) {
    const std::string parameterError = GetMsgByCode(MsgCode::ParameterError);
    if (name == "mintInfo") return mintInfo(node, mint);
    const bool oneKey = name == "balanceOf" || name == "getTokenAccount" || name == "balanceOfAccount";
    if (!oneKey || params.empty()) return fail(parameterError);
    auto key = tx::parsePublicKey(params[0]);
    if (!key) return fail(key.error());
    if (name == "balanceOf") return balanceOf(node, mint, *key);
    if (name == "getTokenAccount") return getTokenAccount(node, *key, mint);
    return balanceOfAccount(node, mint, *key);
}

}  // namespace mistrova::solchain

// Transfers, associated token accounts and minting: the instruction and
// what it does; signing and sending are the caller's.
namespace mistrova::solchain {
namespace {

// The program that owns the mint: its accounts and instructions belong there.
Result<tx::PublicKey> mintProgram(const SolNode& node, const tx::PublicKey& mint) {
    auto account = node.accountInfo(mint);
    if (!account) return fail(Error::wrap("mint " + tx::toBase58(mint), account.error()));
    if (auto owned = spl::ownedByTokenProgram("mint " + tx::toBase58(mint), account->owner); !owned) {
        return fail(owned.error());
    }
    return account->owner;
}

DraftStep tokenStep(const char* kind, const tx::PublicKey& mint, const tx::PublicKey& program,
                    const tx::PublicKey& owner, const tx::PublicKey& account) {
    DraftStep step;
    step.kind = kind;
    step.recipient = owner;
    step.mint = mint;
    step.tokenProgram = program;
    step.tokenAccount = account;
    return step;
}

// Both token accounts are the owners' associated accounts, derived here
// from the mint's program: the node's listing only confirms they exist, so
// a node cannot name another account to pay or to spend from. The
// receiver's token account is never made here: a transfer to an owner
// without one fails before anything is signed.
Result<TokenWrite> transfer(const SolNode& node, const tx::PublicKey& mint, const tx::PublicKey& from,
                            const tx::PublicKey& to, std::uint64_t amount) {
    auto program = mintProgram(node, mint);
    if (!program) return fail(program.error());
    auto source = associatedTokenAccount(node, from, mint, *program, "from owner dont have token account");
    if (!source) return fail(source.error());
    auto destination = associatedTokenAccount(node, to, mint, *program, "to owner dont have token account");
    if (!destination) return fail(destination.error());
    auto instruction = spl::tokenTransfer(*program, source->address, destination->address, from, amount);
    if (!instruction) return fail(instruction.error());
    TokenWrite write{std::move(*instruction), tokenStep("transfer", mint, *program, to, destination->address)};
    write.step.amount = amount;
    write.step.sourceTokens = source->record.amount;
    return write;
}

// An owner whose associated account of the mint exists already gets none:
// a second Create would only be refused by the node, in the node's words
// ("AlreadyProcessed", a program's error number), so nothing is signed or
// sent and the answer says what is the matter. Coins sent to the address
// before the account was made leave it owned by the system program; the
// Create still makes the token account there, so only a token program's
// account counts as made.
Status noTokenAccountYet(const SolNode& node, const tx::PublicKey& address) {
    auto account = node.accountIfAny(address);
    if (!account) return fail(Error::wrap("token account " + tx::toBase58(address), account.error()));
    if (!account->has_value() || !spl::isTokenProgram((*account)->owner)) return {};
    return fail("the owner already has a token account of this mint: " + tx::toBase58(address));
}

Result<TokenWrite> createTokenAccount(const SolNode& node, const tx::PublicKey& mint, const tx::PublicKey& owner,
                                      const tx::PublicKey& payer) {
    auto program = mintProgram(node, mint);
    if (!program) return fail(program.error());
    auto address = spl::associatedTokenAddress(owner, mint, *program);
    if (!address) return fail(address.error());
    if (auto none = noTokenAccountYet(node, *address); !none) return fail(none.error());
    auto instruction = spl::createAssociatedTokenAccount(payer, owner, mint, *program);
    if (!instruction) return fail(instruction.error());
    return TokenWrite{std::move(*instruction),
                      tokenStep("createAssociatedTokenAccount", mint, *program, owner, *address)};
}

// Mints to the owner's associated account only, as transfer pays.
Result<TokenWrite> mintTo(const SolNode& node, const tx::PublicKey& mint, const tx::PublicKey& owner,
                          const tx::PublicKey& payer, std::uint64_t amount) {
    auto program = mintProgram(node, mint);
    if (!program) return fail(program.error());
    auto destination = associatedTokenAccount(node, owner, mint, *program, "to owner dont have token account");
    if (!destination) return fail(destination.error());
    auto instruction = spl::tokenMintTo(*program, mint, destination->address, payer, amount);
    if (!instruction) return fail(instruction.error());
    TokenWrite write{std::move(*instruction), tokenStep("mintTo", mint, *program, owner, destination->address)};
    write.step.amount = amount;
    return write;
}

}  // namespace

Outcome<TokenWrite> tokenWrite(const SolNode& node, const tx::PublicKey& mint, const std::string& name,
                               const std::vector<std::string>& params, const tx::PublicKey& payer) {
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

    Result<TokenWrite> write;
    if (name == "transfer") {
        write = transfer(node, mint, payer, *owner, amount);
    } else if (name == "createTokenAccount") {
        write = createTokenAccount(node, mint, *owner, payer);
    } else {
        write = mintTo(node, mint, *owner, payer, amount);
    }
    if (!write) return refuse(MsgCode::Failed, write.error().message);
    return std::move(*write);
}

}  // namespace mistrova::solchain
