// What an Ethereum node answers, after the transport: quantities and the
// transaction and receipt objects of a lookup. Input: one JSON text, either
// a single answer or [transaction, receipt].
//
// Properties: a quantity the parser accepts is exactly the number its
// digits spell (read independently, unbounded: nothing wraps or is cut
// short) and reads back as itself once printed the way requests print it.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "base/guarded_json.h"
#include "base/hex.h"
#include "common/json_text.h"
#include "ethchain/eth_node.h"
#include "ethchain/tx_info.h"
#include "fuzz_support.h"
#include "quantity_reading.h"

namespace {

using namespace mistrova;

void quantityRoundTrip(const nlohmann::json& value) {
    auto number = ethchain::parseQuantity(value);
    if (!number) return;
    const auto exact = fuzz::exactQuantity(value.get<std::string>());
    FUZZ_CHECK(exact && *exact == BigInteger(*number), "a quantity is the number its digits spell");
    auto again = ethchain::parseQuantity(nlohmann::json(ethchain::quantityParam(*number)));
    FUZZ_CHECK(again && *again == *number, "a quantity reads back as itself");
}

// Asks for the transaction the input names, so that the whole answer is read.
crypto::Hash32 askedFor(const nlohmann::json& tx) {
    crypto::Hash32 hash{};
    if (!tx.is_object()) return hash;
    const auto member = tx.find("hash");
    if (member == tx.end() || !member->is_string()) return hash;
    auto bytes = fromHexPrefixed(member->get<std::string>());
    if (bytes && bytes->size() == hash.size()) std::copy(bytes->begin(), bytes->end(), hash.begin());
    return hash;
}

void lookup(const nlohmann::json& tx, const std::optional<nlohmann::json>& receipt) {
    if (auto info = ethchain::txinfo(tx, receipt, askedFor(tx))) (void)dumpJson(*info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = parseGuardedJson(fuzz::asText(data, size));
    if (!value) return 0;
    quantityRoundTrip(*value);
    lookup(*value, std::nullopt);
    lookup(*value, *value);
    if (auto receipt = ethchain::receiptObject(*value)) (void)dumpJson(*receipt);
    if (value->is_array() && value->size() == 2) {
        lookup((*value)[0], (*value)[1]);
        for (const auto& item : *value) quantityRoundTrip(item);
    }
    return 0;
}
