#pragma once
// A contract's ABI JSON text read into its functions and constructor, with
// canonical signatures and 4-byte selectors. Events, errors, fallback and
// receive entries are read and ignored.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "abicodec/codec.h"
#include "abicodec/type.h"

namespace mistrova::abi {

using Selector = std::array<std::uint8_t, 4>;

struct Param {
    std::string name;
    std::string typeText;  // as written in the ABI: "uint256", "tuple[]"
    Type type;
};

struct Function {
    std::string name;        // as written
    std::string uniqueName;  // name, or the signature when the name is overloaded
    std::vector<Param> inputs;
    std::vector<Param> outputs;
    std::string stateMutability;  // "pure", "view", "nonpayable" or "payable"
    std::string signature;        // "transfer(address,uint256)"
    Selector selector{};

    [[nodiscard]] std::vector<Type> inputTypes() const;
    [[nodiscard]] std::vector<Type> outputTypes() const;
    // The selector followed by the encoded arguments.
    [[nodiscard]] Result<Bytes> encodeCall(std::span<const Value> args) const;
    [[nodiscard]] Result<std::vector<Value>> decodeOutputs(std::span<const std::uint8_t> data) const;
};

struct Constructor {
    std::vector<Param> inputs;
    std::string stateMutability;

    [[nodiscard]] std::vector<Type> inputTypes() const;
    // The encoded arguments alone (they follow the creation bytecode).
    [[nodiscard]] Result<Bytes> encodeArguments(std::span<const Value> args) const;
};

struct ContractAbi {
    std::vector<Function> functions;  // in ABI order
    std::optional<Constructor> constructor;

    [[nodiscard]] const Function* findBySelector(const Selector& selector) const;
    // Every function of that name, in ABI order.
    [[nodiscard]] std::vector<const Function*> byName(std::string_view name) const;
};

// Fails with a clear text on anything that is not an ABI JSON array.
[[nodiscard]] Result<ContractAbi> parseContractAbi(std::string_view text);

// First 4 bytes of Keccak-256 of the canonical signature.
[[nodiscard]] Selector selectorOf(std::string_view signature);

}  // namespace mistrova::abi
