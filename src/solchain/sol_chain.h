#pragma once
// The Solana chain.
#include "common/unsupported_chain.h"

namespace mistrova {

class SolChain : public UnsupportedChain {
public:
    std::string CheckNode() override;
};

}  // namespace mistrova
