#pragma once
// What the contract operations of this chain share: reading the ABI a page
// names, choosing the function, turning the page's argument texts into
// values, the token's decimals, and the read that ReadContract answers.
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "abicodec/contract_abi.h"
#include "common/contracts/contract_files.h"
#include "ethchain/abi_text.h"
#include "ethchain/tx/u256.h"

namespace mistrova::ethchain {

using contracts::argumentTexts;

// "ERC20", "ERC721" (built in) or a file of the contract folder, parsed.
// Refused with AbiFileParseFailed: without detail when it cannot be
// loaded, with the parser's text when it does not parse.
[[nodiscard]] inline Outcome<abi::ContractAbi> loadContractAbi(const std::string& abiFile) {
    return contracts::loadContractAbi(abiFile, {"ERC20", "ERC721"});
}

// Of the functions named name: the first in ABI order with as many inputs as
// there are texts, else the first of them all; null when none has that name.
[[nodiscard]] const abi::Function* chooseFunction(const abi::ContractAbi& abi, const std::string& name,
                                                  std::size_t textCount);

// Fewer texts than inputs (or no list at all for inputs that need one)
// cannot be assembled; checked before anything is asked of a node.
[[nodiscard]] Status checkArgumentCount(const std::vector<abi::Param>& inputs,
                                        const std::optional<std::vector<std::string>>& texts);

// One value per input from its text; the count must already hold.
[[nodiscard]] Result<std::vector<abi::Value>> argumentValues(const std::vector<abi::Param>& inputs,
                                                             const std::vector<std::string>& texts,
                                                             AddressReading addresses);

// The output texts of a read (ReadContract without its envelope), or its
// failure. Addresses are read strictly: a contract address that does not
// parse is a ParameterError before the node is asked, an argument an
// AbiArgumentsFailed.
[[nodiscard]] Outcome<std::vector<std::string>> readContractTexts(const std::string& from, const std::string& to,
                                                                  const std::string& abiFile,
                                                                  const std::string& funcName,
                                                                  const std::string& paremters);

// The token's decimals read through the built-in "ERC20" ABI: 0 to 255, the
// range the token standard gives them. A failed read, an empty or undecodable
// answer or a larger number is a ContractCallFailed: an amount is never left
// in base units because the count could not be had.
[[nodiscard]] Outcome<unsigned> tokenDecimals(const std::string& ownerAddr, const crypto::Address20& contract);

// Gas price × gas as ether text; a product beyond 256 bits (a hostile
// price) fails instead of wrapping around to a small fee.
[[nodiscard]] Result<std::string> feeInEther(const ethchain::tx::U256& price, std::uint64_t gas);

}  // namespace mistrova::ethchain
