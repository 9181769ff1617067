/*
 * Keeps the registered contracts in a key-value database and turns them to and from JSON. An
 * import request is parsed strictly, while stored records are decoded leniently, so one damaged
 * value does not hide the rest of a list. Storing and deleting build the same key text; listing
 * walks the database and picks one network's entries by the number in front of the key. The path
 * comes from G_DataDir, which has to be set first.
 */
#include "common/contracts/contract_db.h"

#include <nlohmann/json.hpp>

#include "base/decimal.h"
#include "base/diagnostics.h"
#include "common/config.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "store/db.h"

namespace mistrova::contracts {
namespace {

using nlohmann::json;

std::string contractDbPath() { return G_DataDir + "contract"; }

// A member read as text: missing or null leaves it empty, another kind fails.
bool readText(const json& object, const char* key, std::string& out) {
    // On a missing or null member, and on failure, out keeps what it held; the callers here pass
    // fields that start empty.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

Result<Db> openContractDb() {
    auto db = Db::open(contractDbPath());
    if (!db) diag("open contract db error:" + db.error().message);
    return db;
}

// A value that is not a JSON object gives a contract of three empty texts instead of an error, and
// listContracts still lists it.
ComContract decodeRecord(const std::string& text) {
    ComContract contract;
    const json record = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!record.is_object()) return contract;
    (void)readText(record, "type", contract.type);
    (void)readText(record, "address", contract.address);
    (void)readText(record, "name", contract.name);
    return contract;
}

// True when the key's part before the first "_" is the decimal number net.
bool keyOfNetwork(const std::string& key, int net) {
    // Compares the whole number, not a text prefix: for net 1 the key "1_0xab" matches and
    // "10_0xab" does not. Without a "_" the full key is parsed, since find gives npos.
    auto number = parseDecimalDigits(std::string_view(key).substr(0, key.find('_')));
    return number && *number == net;
}

// ordered_json keeps the order of insertion; plain json would sort the members as address, name,
// type.
nlohmann::ordered_json record(const ComContract& contract) {
    nlohmann::ordered_json out;
    out["type"] = contract.type;
    out["address"] = contract.address;
    out["name"] = contract.name;
    return out;
}

}  // namespace

Result<InputImportContract> parseImportRequest(const std::string& text) {
    const json request = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!request.is_object()) return fail("not a contract record");
    InputImportContract input;
    // Absent members pass as empty: {"type":"ERC20"} succeeds with an empty address, so success
    // does not mean that an address was given.
    if (!readText(request, "type", input.type) || !readText(request, "address", input.address) ||
        !readText(request, "name", input.name) || !readText(request, "from", input.from)) {
        return fail("a member of the contract record is not a text");
    }
    return input;
}

std::string contractKey(int net, const std::string& address) { return std::to_string(net) + "_" + address; }

std::string contractJson(const ComContract& contract) { return dumpJson(record(contract)); }

Result<std::vector<ComContract>> listContracts(int net) {
    auto db = Db::open(contractDbPath());
    if (!db) return fail(db.error());
    std::vector<ComContract> found;
    auto walked = db->forEach([&](const std::string& key, const std::string& value) {
        if (keyOfNetwork(key, net)) found.push_back(decodeRecord(value));
        return true;
    });
    if (!walked) return fail(walked.error());
    return found;
}

std::string storeContractAnswer(int net, const ComContract& contract) {
    auto db = openContractDb();
    if (!db) return GetResult(MsgCode::DatabaseOpenFailed, db.error().message);
    if (!db->put(contractKey(net, contract.address), contractJson(contract))) {
        return GetResult(MsgCode::DatabaseWriteFailed);
    }
    return GetResult(MsgCode::Success);
}

std::string contractsAnswer(int net) {
    auto found = listContracts(net);
    nlohmann::ordered_json list = nullptr;
    if (found && !found->empty()) {
        list = nlohmann::ordered_json::array();
        for (const ComContract& c : *found) list.push_back(record(c));
    }
    nlohmann::ordered_json answer;
    answer["contracts"] = std::move(list);
    return dumpJson(answer);
}

std::string deleteContractAnswer(int net, const std::string& address) {
    auto db = openContractDb();
    if (!db) return GetResult(MsgCode::DatabaseOpenFailed, db.error().message);
    if (!db->remove(contractKey(net, address))) return GetResult(MsgCode::DatabaseWriteFailed);
    return GetResult(MsgCode::Success);
}

}  // namespace mistrova::contracts
