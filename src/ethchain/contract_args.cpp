// ABI loading, function choice and argument assembly of the contract operations.
#include "base/guarded_json.h"
#include "common/contracts/contract_files.h"
#include "common/msg.h"
#include "ethchain/contract_ops.h"
#include "ethchain/ether_units.h"

namespace mistrova::ethchain {

// Overloads are told apart by argument count alone: with overloads of 1 and 2 inputs and textCount
// 2, the second is returned. When no count fits, the first overload comes back and
// checkArgumentCount decides on it; null means that the ABI has no function of this name.
const abi::Function* chooseFunction(const abi::ContractAbi& abi, const std::string& name, std::size_t textCount) {
    const std::vector<const abi::Function*> named = abi.byName(name);
    for (const abi::Function* f : named) {
        if (f->inputs.size() == textCount) return f;
    }
    return named.empty() ? nullptr : named.front();
}

Status checkArgumentCount(const std::vector<abi::Param>& inputs,
                          const std::optional<std::vector<std::string>>& texts) {
    // A function without inputs accepts anything, even texts that did not parse. Otherwise only a
    // shortfall fails: 3 texts for 2 inputs pass, and argumentValues never reads the third.
    if (inputs.empty()) return {};
    if (!texts) return fail("the arguments are not a JSON list of texts");
    if (texts->size() < inputs.size()) {
        return fail(std::to_string(texts->size()) + " argument texts for " + std::to_string(inputs.size()) +
                    " inputs");
    }
    return {};
}

Result<std::vector<abi::Value>> argumentValues(const std::vector<abi::Param>& inputs,
                                               const std::vector<std::string>& texts, AddressReading addresses) {
    std::vector<abi::Value> values;
    values.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // at() throws when a text is missing, so callers run checkArgumentCount first.
        auto value = stringToValue(inputs[i].type, texts.at(i), addresses);
        if (!value) {
            const std::string label = inputs[i].name.empty() ? "argument " + std::to_string(i + 1) : inputs[i].name;
            return fail(Error::wrap(label, value.error()));
        }
        values.push_back(std::move(*value));
    }
    return values;
}

Result<std::string> feeInEther(const ethchain::tx::U256& price, std::uint64_t gas) {
    // The product is formed as a BigInteger so that the comparison sees an overflow before the
    // narrowing cast. A price of 20000000000 wei and 21000 gas give 420000000000000 wei.
    const BigInteger fee = BigInteger(price) * gas;
    if (fee > std::numeric_limits<ethchain::tx::U256>::max()) return fail("the fee exceeds 256 bits");
    return weiToether(static_cast<ethchain::tx::U256>(fee));
}

}  // namespace mistrova::ethchain
