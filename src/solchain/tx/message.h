#pragma once
// The legacy Solana message: header counts, account keys, recent block hash
// and the instructions with their accounts as indexes into the keys.
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "solchain/tx/instruction.h"
#include "solchain/tx/pubkey.h"

namespace mistrova::solchain::tx {

struct MessageHeader {
    std::uint8_t numRequiredSignatures = 0;
    std::uint8_t numReadonlySignedAccounts = 0;
    std::uint8_t numReadonlyUnsignedAccounts = 0;
};

struct CompiledInstruction {
    std::uint8_t programIdIndex = 0;
    std::vector<std::uint8_t> accounts;  // indexes into accountKeys
    std::vector<std::uint8_t> data;
};

struct Message {
    MessageHeader header;
    std::vector<PublicKey> accountKeys;
    Hash recentBlockhash{};
    std::vector<CompiledInstruction> instructions;
};

// Compiles instructions into a legacy message. The keys are ordered fee
// payer first, then the other signers that write, signers that only read,
// non-signers that write, and non-signers that only read (programs among
// them); within each group in the order they first appear. A key named
// several times gets the strongest role it is given anywhere. Refuses more
// than 256 keys (indexes are one byte).
[[nodiscard]] Result<Message> compileLegacyMessage(const PublicKey& feePayer, std::span<const Instruction> instructions,
                                                   const Hash& recentBlockhash);

// The wire form that signatures cover. Refuses a message whose counts do
// not fit the wire form or whose indexes point outside its keys.
[[nodiscard]] Result<std::vector<std::uint8_t>> serializeMessage(const Message& message);

}  // namespace mistrova::solchain::tx
