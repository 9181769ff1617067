#pragma once
// The published SPL Token account records: the mint (82 bytes) and the
// token account (165 bytes), as the token programs store them. Token-2022
// may follow either with its extensions: the byte at offset 165 then names
// the record (1 mint, 2 token account), and a mint is padded with zeros up
// to it.
#include <cstdint>
#include <optional>
#include <span>

#include "base/error.h"
#include "solchain/tx/pubkey.h"

namespace mistrova::solchain::spl {

inline constexpr std::size_t kMintSize = 82;
inline constexpr std::size_t kTokenAccountSize = 165;

struct Mint {
    std::optional<tx::PublicKey> mintAuthority;
    std::uint64_t supply = 0;
    std::uint8_t decimals = 0;
    bool isInitialized = false;
    std::optional<tx::PublicKey> freezeAuthority;
};

enum class AccountState : std::uint8_t { Uninitialized = 0, Initialized = 1, Frozen = 2 };

struct TokenAccount {
    tx::PublicKey mint{};
    tx::PublicKey owner{};
    std::uint64_t amount = 0;
    std::optional<tx::PublicKey> delegate;
    AccountState state = AccountState::Uninitialized;
    std::optional<std::uint64_t> nativeReserve;  // set for wrapped SOL accounts
    std::uint64_t delegatedAmount = 0;
    std::optional<tx::PublicKey> closeAuthority;
};

// Strict: the size must be that of the record (or of a Token-2022 record
// with extensions of that kind), every option tag 0 or 1, every flag and
// state one the programs write. Anything else fails with the reason; the
// data of another kind of account never passes as a mint or token account.
[[nodiscard]] Result<Mint> decodeMint(std::span<const std::uint8_t> data);
[[nodiscard]] Result<TokenAccount> decodeTokenAccount(std::span<const std::uint8_t> data);

}  // namespace mistrova::solchain::spl
