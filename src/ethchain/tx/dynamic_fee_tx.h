#pragma once
// The EIP-1559 (type 2) transaction: fields, the hash that is signed, and
// the signed EIP-2718 envelope with its transaction hash.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "crypto/keccak.h"
#include "ethchain/tx/u256.h"

namespace mistrova::ethchain::tx {

using Address = std::array<std::uint8_t, 20>;
using Bytes = std::vector<std::uint8_t>;

struct AccessTuple {
    Address address{};
    std::vector<std::array<std::uint8_t, 32>> storageKeys;
};

inline constexpr std::uint8_t kDynamicFeeTxType = 0x02;

struct DynamicFeeTx {
    U256 chainId = 0;
    std::uint64_t nonce = 0;
    U256 maxPriorityFeePerGas = 0;  // "gas tip cap"
    U256 maxFeePerGas = 0;          // "gas fee cap"
    std::uint64_t gas = 0;
    std::optional<Address> to;      // none: a contract creation
    U256 value = 0;
    Bytes data;
    std::vector<AccessTuple> accessList;
};

// The signature parts as the envelope carries them: y parity (0 or 1), R, S.
struct TxSignature {
    std::uint8_t yParity = 0;
    U256 r = 0;
    U256 s = 0;
};

struct SignedDynamicFeeTx {
    DynamicFeeTx tx;
    TxSignature signature;

    // 0x02 || rlp([chainId, nonce, tip, feeCap, gas, to, value, data, accessList, yParity, r, s]):
    // the bytes eth_sendRawTransaction takes.
    [[nodiscard]] Bytes rawBytes() const;
    // Keccak-256 of rawBytes(): the transaction id.
    [[nodiscard]] crypto::Hash32 hash() const;
};

// Keccak-256 of 0x02 || rlp of the nine unsigned fields.
[[nodiscard]] crypto::Hash32 signingHash(const DynamicFeeTx& tx);

}  // namespace mistrova::ethchain::tx
