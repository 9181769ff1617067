#pragma once
// Program-derived addresses: SHA-256 of the seeds, the program and
// "ProgramDerivedAddress", kept only when the hash is not a point of
// Edwards25519 (so that no private key can sign for it).
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "solchain/tx/pubkey.h"

namespace mistrova::solchain::spl {

using Seed = std::span<const std::uint8_t>;

struct ProgramAddress {
    tx::PublicKey address{};
    std::uint8_t bump = 0;
};

// The address for exactly these seeds. Fails when there are more than 16
// seeds, a seed is longer than 32 bytes, or the hash is on the curve.
[[nodiscard]] Result<tx::PublicKey> createProgramAddress(std::span<const Seed> seeds, const tx::PublicKey& program);

// The seeds followed by one bump byte, tried from 255 down: the first
// address off the curve, with its bump.
[[nodiscard]] Result<ProgramAddress> findProgramAddress(std::span<const Seed> seeds, const tx::PublicKey& program);

// The associated token account of a wallet for a mint whose accounts
// belong to tokenProgram (the classic token program or Token-2022): seeds
// wallet, token program, mint under the Associated Token Account program.
[[nodiscard]] Result<tx::PublicKey> associatedTokenAddress(const tx::PublicKey& wallet, const tx::PublicKey& mint,
                                                           const tx::PublicKey& tokenProgram);

}  // namespace mistrova::solchain::spl
