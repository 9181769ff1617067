#pragma once
// The chain of the Ethereum family (Ethereum, Polygon, Pharos).
#include "common/unsupported_chain.h"

namespace mistrova {

class EthChain : public UnsupportedChain {
public:
    std::string CheckNode() override;
};

}  // namespace mistrova
