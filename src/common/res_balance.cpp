/*
 * Builds the balance answer from one common record, so the two overloads differ only in the
 * ChainId field.
 */
#include "common/res_balance.h"

#include <nlohmann/json.hpp>

#include "common/json_text.h"
#include "common/msg.h"

namespace mistrova {

namespace {

nlohmann::ordered_json balanceRecord(const std::string& address, const std::string& balance) {
    // An ordered_json keeps insertion order: Address, then Balance, then a ChainId added later; a
    // plain json object would sort its keys.
    nlohmann::ordered_json record;
    record["Address"] = address;
    record["Balance"] = balance;
    return record;
}

}  // namespace

std::string balanceResult(const std::string& address, const std::string& balance) {
    return DataResult(dumpJson(balanceRecord(address, balance)));
}

std::string balanceResult(const std::string& address, const std::string& balance, const std::string& chainId) {
    nlohmann::ordered_json record = balanceRecord(address, balance);
    record["ChainId"] = chainId;
    return DataResult(dumpJson(record));
}

}  // namespace mistrova
