#pragma once
// The Solana chain.
#include "common/unsupported_chain.h"

namespace mistrova {

class SolChain : public UnsupportedChain {
public:
};

}  // namespace mistrova
