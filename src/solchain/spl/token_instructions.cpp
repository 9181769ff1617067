/*
 * Builds instructions for the token programs and the Associated Token Account program in memory;
 * nothing is signed or sent here. Each builder first refuses a token program id that is not one of
 * the two, then fills in the accounts and data. Transfer and MintTo share one encoder and differ
 * in their index byte and account list, while account creation derives the new address itself and
 * carries no data.
 */
#include "solchain/spl/token_instructions.h"

#include "solchain/spl/program_address.h"
#include "solchain/spl/program_ids.h"
#include "solchain/tx/system_program.h"

namespace mistrova::solchain::spl {
namespace {

constexpr std::uint8_t kTransfer = 3;
constexpr std::uint8_t kMintTo = 7;

// Only the two token programs are sent these instructions: another
// program could read the same bytes as something else entirely.
Status checkTokenProgram(const tx::PublicKey& program) {
    if (isTokenProgram(program)) return {};
    return fail("not a token program: " + tx::toBase58(program));
}

tx::Instruction amountInstruction(const tx::PublicKey& program, std::uint8_t index, std::uint64_t amount,
                                  std::vector<tx::AccountMeta> accounts) {
    tx::Instruction ix;
    ix.programId = program;
    ix.accounts = std::move(accounts);
    ix.data.push_back(index);
    // Low byte first, eight bytes whatever the amount: index 3 with amount 258 gives 3, 2, 1 and
    // then six zeros, 9 bytes in all.
    for (int i = 0; i < 8; ++i) ix.data.push_back(static_cast<std::uint8_t>(amount >> (8 * i)));
    return ix;
}

}  // namespace

Result<tx::Instruction> tokenTransfer(const tx::PublicKey& tokenProgram, const tx::PublicKey& source,
                                      const tx::PublicKey& destination, const tx::PublicKey& owner,
                                      std::uint64_t amount) {
    if (auto checked = checkTokenProgram(tokenProgram); !checked) return fail(checked.error());
    // The flags are signer, then writable. The program tells the accounts apart by position, so
    // swapping source and destination would reverse the payment.
    return amountInstruction(tokenProgram, kTransfer, amount,
                             {{source, false, true}, {destination, false, true}, {owner, true, false}});
}

Result<tx::Instruction> tokenMintTo(const tx::PublicKey& tokenProgram, const tx::PublicKey& mint,
                                    const tx::PublicKey& destination, const tx::PublicKey& mintAuthority,
                                    std::uint64_t amount) {
    if (auto checked = checkTokenProgram(tokenProgram); !checked) return fail(checked.error());
    return amountInstruction(tokenProgram, kMintTo, amount,
                             {{mint, false, true}, {destination, false, true}, {mintAuthority, true, false}});
}

Result<tx::Instruction> createAssociatedTokenAccount(const tx::PublicKey& payer, const tx::PublicKey& wallet,
                                                     const tx::PublicKey& mint, const tx::PublicKey& tokenProgram) {
    if (auto checked = checkTokenProgram(tokenProgram); !checked) return fail(checked.error());
    auto associated = associatedTokenAddress(wallet, mint, tokenProgram);
    if (!associated) return fail(associated.error());
    tx::Instruction ix;
    ix.programId = kAssociatedTokenProgramId;
    // The payer signs and is writable because the new account's rent is taken from it. The wallet
    // does not sign, so an account can be opened for somebody else.
    ix.accounts = {{payer, true, true},
                   {*associated, false, true},
                   {wallet, false, false},
                   {mint, false, false},
                   {tx::kSystemProgramId, false, false},
                   {tokenProgram, false, false},
                   {kRentSysvarId, false, false}};
    return ix;
}

}  // namespace mistrova::solchain::spl
