#pragma once
// The contract registry of both chains: one LevelDB at G_DataDir +
// "contract", keyed by the network number, "_" and the address exactly as
// typed; each value the JSON record {"type","address","name"}. Opened by the
// operation that needs it and closed before it answers.
#include <string>
#include <vector>

#include "base/error.h"

namespace mistrova::contracts {

struct ComContract {
    std::string type;
    std::string address;
    std::string name;
};

struct InputImportContract {
    std::string type;
    std::string address;
    std::string name;
    std::string from;
};

// The import request; a text that is not such a JSON object (or has a
// member of another kind than text) fails.
[[nodiscard]] Result<InputImportContract> parseImportRequest(const std::string& text);

// "<net>_<address>".
[[nodiscard]] std::string contractKey(int net, const std::string& address);

// The JSON text of a record, in field order; bytes that are not UTF-8 (a
// name a contract reported) become U+FFFD.
[[nodiscard]] std::string contractJson(const ComContract& contract);

// The registered contracts of one network, in key order. A value that does
// not decode leaves the fields that could not be read empty.
[[nodiscard]] Result<std::vector<ComContract>> listContracts(int net);

// The answers of the registry operations, the same on both chains:
// ImportContract's store (Success, or DatabaseOpenFailed /
// DatabaseWriteFailed), GetContract's list ({"contracts":null} when there is
// none or the database cannot be opened), DeleteContract (Success,
// DatabaseOpenFailed or DatabaseWriteFailed; a missing key is no failure).
[[nodiscard]] std::string storeContractAnswer(int net, const ComContract& contract);
[[nodiscard]] std::string contractsAnswer(int net);
[[nodiscard]] std::string deleteContractAnswer(int net, const std::string& address);

}  // namespace mistrova::contracts
