/*
 * Converts between plain bytes and the stored text of a record. sealRecord encrypts and then
 * serialises, openRecord parses and then decrypts, so one undoes the other under the same
 * password.
 */
#include "common/dataspace_record.h"

#include "accounts/key_file_json.h"
#include "accounts/keystore/crypto_data.h"
#include "accounts/keystore/scrypt_cost.h"
#include "common/config.h"

namespace mistrova::dataspace {

namespace keystore = accounts::keystore;

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// No separator is added, so G_DataDir has to end in one for the store to lie inside that folder.
std::string databasePath() { return G_DataDir + "dataspace"; }

Result<Db> openStore() { return Db::open(databasePath()); }

Result<std::string> sealRecord(std::span<const std::uint8_t> plain, std::string_view password) {
    const keystore::ScryptCost cost = keystore::keyFileScryptCost();
    auto record = keystore::EncryptDataV3(plain, bytesOf(password), cost.n, cost.p);
    if (!record) return fail(record.error());
    return accounts::cryptoJsonToText(*record);
}

Result<SecureBytes> openRecord(std::string_view recordText, std::string_view password) {
    auto record = accounts::cryptoJsonFromText(recordText);
    if (!record) return fail(record.error());
    return keystore::DecryptDataV3(*record, password);
}

}  // namespace mistrova::dataspace
