// Reading mints and token accounts.
#include "common/msg.h"
#include "solchain/spl/program_ids.h"
#include "solchain/token_accounts.h"
#include "solchain/token_functions.h"

namespace mistrova::solchain {
namespace {

// An unset authority becomes the word "null" rather than being left out, so the later texts keep
// their positions.
std::string optionalKeyText(const std::optional<tx::PublicKey>& key) { return key ? tx::toBase58(*key) : "null"; }

// Mint and owner are taken from the decoded record, not from the request. The amount is decimal
// text, which keeps all 64 bits exact.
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
    // A mint that is not initialised is still answered, with "false" in the fifth place. The
    // decimals print as a number, not a character, because std::to_string promotes the byte to
    // int.
    return std::vector<std::string>{program,
                                    optionalKeyText(record->mintAuthority),
                                    std::to_string(record->supply),
                                    std::to_string(record->decimals),
                                    record->isInitialized ? "true" : "false",
                                    optionalKeyText(record->freezeAuthority)};
}

// shownTokenAccount has already checked program, mint and owner, so the amount can be used as it
// is. An owner without an account gets an error, not a balance of 0.
Result<std::vector<std::string>> balanceOf(const SolNode& node, const tx::PublicKey& mint,
                                           const tx::PublicKey& owner) {
    auto listed = shownTokenAccount(node, owner, mint, GetMsgByCode(MsgCode::AccountNotExist));
    if (!listed) return fail(listed.error());
    return std::vector<std::string>{std::to_string(listed->record.amount)};
}

// Takes owner before mint, the reverse of balanceOf. Both have the same type, so the compiler does
// not catch a swap.
Result<std::vector<std::string>> getTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                                 const tx::PublicKey& mint) {
    auto listed = shownTokenAccount(node, owner, mint, GetMsgByCode(MsgCode::AccountNotExist));
    if (!listed) return fail(listed.error());
    return accountTexts(listed->address, listed->record);
}

// Reads the given address directly instead of going through the owner's listing, so the account
// may belong to any owner and need not be the associated one.
Result<std::vector<std::string>> balanceOfAccount(const SolNode& node, const tx::PublicKey& mint,
                                                  const tx::PublicKey& account) {
    auto info = node.accountInfo(account);
    if (!info) return fail(info.error());
    auto record = spl::decodeTokenAccount(info->data);
    if (!record) return fail(record.error());
    // Tested before the program check below, so an account that fails both is answered with
    // TokenNotAssociated.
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
    // Handled before the parameter check because it needs none; extra parameters are ignored.
    if (name == "mintInfo") return mintInfo(node, mint);
    const bool oneKey = name == "balanceOf" || name == "getTokenAccount" || name == "balanceOfAccount";
    // An unknown name and a missing key get the same answer. The empty test must stay ahead of
    // params[0].
    if (!oneKey || params.empty()) return fail(parameterError);
    auto key = tx::parsePublicKey(params[0]);
    if (!key) return fail(key.error());
    if (name == "balanceOf") return balanceOf(node, mint, *key);
    if (name == "getTokenAccount") return getTokenAccount(node, *key, mint);
    // Only balanceOfAccount can reach this line. A name added to oneKey needs its own branch
    // above, or it would be answered as this read.
    return balanceOfAccount(node, mint, *key);
}

}  // namespace mistrova::solchain
