// What an Ethereum node answers, after the transport: quantities and the
// transaction and receipt objects of a lookup. Input: one JSON text, either
// a single answer or [transaction, receipt].
#include <nlohmann/json.hpp>

#include "base/guarded_json.h"
#include "common/json_text.h"
#include "ethchain/eth_node.h"
#include "ethchain/tx_info.h"
#include "fuzz_support.h"

namespace {

using namespace mistrova;

void quantityRoundTrip(const nlohmann::json& value) {
    auto number = ethchain::parseQuantity(value);
    if (!number) return;
    auto again = ethchain::parseQuantity(nlohmann::json(ethchain::quantityParam(*number)));
    FUZZ_CHECK(again && *again == *number, "a quantity reads back as itself");
}

void lookup(const nlohmann::json& tx, const std::optional<nlohmann::json>& receipt) {
    if (auto info = ethchain::txinfo(tx, receipt)) (void)dumpJson(*info);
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
