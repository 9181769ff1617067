// ABI texts (built-in or from the contract folder) and the folder's lists.
#include "common/contracts/contract_files.h"
#include "ethchain/eth_chain.h"

namespace mistrova {

std::string EthChain::LoadABI(const std::string& file) { return contracts::loadAbiAnswer(file, {"ERC20", "ERC721"}); }

std::string EthChain::GetAbiFile() { return contracts::contractFilesAnswer(".abi", /*emptyAsText=*/false); }

std::string EthChain::GetBinFile() { return contracts::contractFilesAnswer(".bin", /*emptyAsText=*/true); }

}  // namespace mistrova
