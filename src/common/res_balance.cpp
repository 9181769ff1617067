#include "common/res_balance.h"

#include <nlohmann/json.hpp>

#include "common/json_text.h"
#include "common/msg.h"

namespace mistrova {

std::string balanceResult(const std::string& address, const std::string& balance) {
    nlohmann::ordered_json record;
    record["Address"] = address;
    record["Balance"] = balance;
    return DataResult(dumpJson(record));
}

}  // namespace mistrova
