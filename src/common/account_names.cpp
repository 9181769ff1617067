/*
 * Stores and reads account names as address-to-name records in the settings database, and builds
 * the account list from them. Each operation opens the database for itself. Key files are made
 * before names are written, so a failure here leaves an account without its new name but never
 * removes it.
 */
#include "common/account_names.h"

#include <map>
#include <nlohmann/json.hpp>

#include "accounts/keystore/keystore.h"
#include "base/diagnostics.h"
#include "common/account_key.h"
#include "common/address_qr.h"
#include "common/config.h"
#include "common/files.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "store/db.h"

namespace mistrova {
namespace {

// Every record of the settings database; empty when it cannot be read, so
// that the list still shows the accounts, without names.
std::map<std::string, std::string> readAllNames() {
    std::map<std::string, std::string> names;
    auto db = Db::open(settingsDbPath());
    if (!db) return names;
    (void)db->forEach([&](const std::string& key, const std::string& value) {
        // Records that are not account names land in the map too; they do no harm, since
        // accountsList looks up only account addresses.
        names.emplace(key, value);
        return true;
    });
    return names;
}

}  // namespace

std::string nameNewAccount(const std::string& address, const std::string& name) {
    auto db = Db::open(settingsDbPath());
    if (!db) return GetResult(MsgCode::AccountCreatedNameNotWritten, db.error().message);
    if (IsExist(*db, name)) {
        diag("name has existed");
        return GetResult(MsgCode::AccountCreatedNameTaken);
    }
    // The record is keyed by address, so a new name replaces the old one. A held Solana key named
    // "a" and imported again as "b" ends up as "b"; imported again as "a" it stops at the check
    // above with AccountCreatedNameTaken.
    if (auto put = db->put(address, name); !put) {
        diag("put name err");
        return GetResult(MsgCode::AccountCreatedNameNotWritten, put.error().message);
    }
    return GetResult(MsgCode::Success);
}

std::string newNamedAccount(accounts::keystore::KeyStore* ks, const std::string& pass, const std::string& walletName) {
    if (ks == nullptr) return GetResult(MsgCode::AccountCreationFailed, noKeyStoreText());
    auto account = ks->NewAccount(pass);
    if (!account) {
        diag("failed to generate new account");
        return GetResult(MsgCode::AccountCreationFailed, account.error().message);
    }
    // The key file exists from here on. Calling this again after a naming failure would create a
    // second account; changeAccountName is the way to name the first.
    return nameNewAccount((*account)->GetAddress(), walletName);
}

std::string accountsList(const std::string& type, const std::vector<accounts::AccountPtr>& accounts) {
    if (accounts.empty()) return "";
    // Read once before the loop, so the database is not opened again for every row.
    const auto names = readAllNames();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& account : accounts) {
        const std::string address = account->GetAddress();
        const auto name = names.find(address);
        nlohmann::ordered_json row;
        row["type"] = type;
        row["address"] = address;
        row["name"] = name == names.end() ? std::string() : name->second;
        // The address as a QR code for receiving (shown by the transfer page).
        if (auto qr = addressQrDataUrl(address)) row["qr"] = std::move(*qr);
        rows.push_back(std::move(row));
    }
    nlohmann::ordered_json list;
    list["accounts"] = std::move(rows);
    return dumpJson(list);
}

std::string changeAccountName(const std::string& address, const std::string& name) {
    // Names share their key space with the program's own settings, so without this check a rename
    // could overwrite a settings record.
    if (isReservedSettingsKey(address)) {
        return GetResult(MsgCode::DatabaseWriteFailed, "\"" + address + "\" is not an account address");
    }
    auto db = Db::open(settingsDbPath());
    if (!db) return GetResult(MsgCode::DatabaseWriteFailed, db.error().message);
    if (IsExist(*db, name)) return GetResult(MsgCode::NameExists);
    if (auto put = db->put(address, name); !put) return GetResult(MsgCode::DatabaseWriteFailed, put.error().message);
    return GetResult(MsgCode::Success);
}

std::string getAccountName(const std::string& address) {
    auto db = Db::open(settingsDbPath());
    if (!db) {
        diag("open db error:" + db.error().message);
        return "";
    }
    auto name = db->get(address);
    // The outer test is a failed read, the inner one a missing record. Both give the empty text,
    // which importPhrase takes to mean that the account is still unnamed.
    if (!name || !name->has_value()) {
        diag("get name err");
        return "";
    }
    return **name;
}

}  // namespace mistrova
