#pragma once
// The instructions the wallet sends to the token programs and to the
// Associated Token Account program. Transfer and MintTo go to the program
// that owns the mint's accounts: the classic token program or Token-2022,
// which share these two instructions.
#include <cstdint>

#include "base/error.h"
#include "solchain/tx/instruction.h"

namespace mistrova::solchain::spl {

// Transfer (3): data = 3, amount (u64 little-endian); accounts = source
// (writable), destination (writable), owner (signer). No multisignature.
[[nodiscard]] Result<tx::Instruction> tokenTransfer(const tx::PublicKey& tokenProgram, const tx::PublicKey& source,
                                                    const tx::PublicKey& destination, const tx::PublicKey& owner,
                                                    std::uint64_t amount);

// MintTo (7): data = 7, amount (u64 little-endian); accounts = mint
// (writable), destination (writable), mint authority (signer).
[[nodiscard]] Result<tx::Instruction> tokenMintTo(const tx::PublicKey& tokenProgram, const tx::PublicKey& mint,
                                                  const tx::PublicKey& destination,
                                                  const tx::PublicKey& mintAuthority, std::uint64_t amount);

// The Associated Token Account program's Create, with empty data: payer
// (signer, writable), the associated account of wallet and mint (writable),
// wallet, mint, the System program, the token program, the rent sysvar.
[[nodiscard]] Result<tx::Instruction> createAssociatedTokenAccount(const tx::PublicKey& payer,
                                                                   const tx::PublicKey& wallet,
                                                                   const tx::PublicKey& mint,
                                                                   const tx::PublicKey& tokenProgram);

}  // namespace mistrova::solchain::spl
