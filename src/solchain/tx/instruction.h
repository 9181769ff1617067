#pragma once
// One instruction as a program sees it: the program, the accounts it
// touches with their roles, and its data.
#include <cstdint>
#include <vector>

#include "solchain/tx/pubkey.h"

namespace mistrova::solchain::tx {

struct AccountMeta {
    PublicKey pubkey{};
    bool isSigner = false;
    bool isWritable = false;
};

struct Instruction {
    PublicKey programId{};
    std::vector<AccountMeta> accounts;
    std::vector<std::uint8_t> data;
};

}  // namespace mistrova::solchain::tx
