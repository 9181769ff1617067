/*
 * Keeps one recovery phrase in a JSON record: a version, two readable addresses and an encrypted
 * payload made of the seed and the phrase. store encrypts the payload, writes it to a temporary
 * file, decrypts that copy for comparison and renames it only if the final name is still free.
 * open goes the other way through parseRecord, DecryptDataV3 and secretOf, while addresses stops
 * after parseRecord and so needs no password. The object holds just the folder path, so each call
 * looks at the disk afresh.
 */
#include "accounts/keystore/phrase_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "accounts/key_file_json.h"
#include "accounts/keystore/crypto_data.h"
#include "accounts/keystore/passphrase.h"
#include "accounts/keystore/scrypt_cost.h"
#include "base/fs.h"

namespace mistrova::accounts::keystore {
namespace {

// parseRecord refuses any other number, so raising it makes existing records unreadable unless the
// old number is still accepted there.
constexpr int kRecordVersion = 1;
// The split point shared by payloadOf and secretOf; the payload itself stores no lengths.
constexpr std::size_t kSeedBytes = 64;

// seed || phrase bytes: one payload, one MAC.
SecureBytes payloadOf(const PhraseSecret& secret) {
    // The seed must be exactly 64 bytes, because the phrase starts at offset 64 whatever the
    // seed's size. A 95-byte phrase gives a payload of 159 bytes.
    SecureBytes out(kSeedBytes + secret.phrase.str().size());
    std::copy(secret.seed.span().begin(), secret.seed.span().end(), out.data());
    std::copy(secret.phrase.str().begin(), secret.phrase.str().end(), out.data() + kSeedBytes);
    return out;
}

Result<PhraseSecret> secretOf(const SecureBytes& payload) {
    // Exactly 64 bytes would mean an empty phrase and is refused too; the check also keeps both
    // slices below within range.
    if (payload.size() <= kSeedBytes) return fail("the phrase record is damaged");
    PhraseSecret out;
    out.seed = SecureBytes(payload.span().first(kSeedBytes));
    const auto words = payload.span().subspan(kSeedBytes);
    std::string text(reinterpret_cast<const char*>(words.data()), words.size());
    out.phrase = SecureString(std::move(text));
    return out;
}

struct Record {
    PhraseAddresses addresses;
    CryptoJSON crypto;
};

Result<Record> parseRecord(std::string_view text) {
    // With false as the last argument, bad JSON gives a discarded value instead of an exception.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("the phrase record is not JSON");
    const auto version = json.find("version");
    // The type is tested before get<int>, which throws on a string; 1.0 is refused as well, since
    // it parses as a floating-point number.
    if (version == json.end() || !version->is_number_integer() || version->get<int>() != kRecordVersion) {
        return fail("phrase record version not supported");
    }
    const auto eth = json.find("eth");
    const auto sol = json.find("sol");
    const auto crypto = json.find("crypto");
    if (eth == json.end() || !eth->is_string() || sol == json.end() || !sol->is_string() || crypto == json.end()) {
        return fail("the phrase record is damaged");
    }
    auto cipher = cryptoJsonFromJson(*crypto);
    if (!cipher) return fail(cipher.error());
    return Record{{eth->get<std::string>(), sol->get<std::string>()}, std::move(*cipher)};
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link counts as a file even when its target is
    // gone.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

PhraseStore::PhraseStore(std::string folder) : folder_(std::move(folder)) {}

std::string PhraseStore::filePath() const { return folder_ + "/phrase.json"; }

Result<std::optional<PhraseAddresses>> PhraseStore::addresses() const {
    if (!fileExists(filePath())) return std::optional<PhraseAddresses>{};
    auto text = readWholeFile(filePath());
    if (!text) return fail(text.error());
    auto record = parseRecord(*text);
    if (!record) return fail(record.error());
    return std::optional<PhraseAddresses>{record->addresses};
}

Status PhraseStore::store(const PhraseAddresses& addresses, const PhraseSecret& secret,
                          std::string_view password) const {
    // An early answer that saves the scrypt work; the rename at the end is what really decides.
    if (fileExists(filePath())) return fail(Error(ErrorKind::alreadyExists, "a recovery phrase is stored already"));
    const ScryptCost cost = keyFileScryptCost();
    const SecureBytes payload = payloadOf(secret);
    const auto pass = std::span(reinterpret_cast<const std::uint8_t*>(password.data()), password.size());
    auto crypto = EncryptDataV3(payload.span(), pass, cost.n, cost.p);
    if (!crypto) return fail(crypto.error());
    // The ordered type keeps the fields in the order they are added here.
    nlohmann::ordered_json json;
    json["version"] = kRecordVersion;
    json["eth"] = addresses.eth;
    json["sol"] = addresses.sol;
    json["crypto"] = cryptoJsonToJson(*crypto);

    if (auto ok = makePrivateDir(folder_); !ok) return fail(ok.error());
    auto tmpPath = writeTemporaryKeyFile(filePath(), json.dump());
    if (!tmpPath) return fail(tmpPath.error());
    // Read back and decrypted before it replaces anything, as a key file is:
    // a phrase the user was told is saved must open.
    auto written = readWholeFile(*tmpPath);
    // A failure to read or parse is carried along into back, so the single test below covers
    // reading, parsing and decrypting.
    auto record = written ? parseRecord(*written) : Result<Record>(fail(written.error()));
    auto back = record ? DecryptDataV3(record->crypto, password) : Result<SecureBytes>(fail(record.error()));
    // Sizes are compared first because std::equal with three iterators would run past the end of
    // payload if back were longer.
    if (!back || back->size() != payload.size() ||
        !std::equal(back->span().begin(), back->span().end(), payload.span().begin())) {
        ::unlink(tmpPath->c_str());
        return fail("the written phrase record did not read back");
    }
    // Renamed without replacing: when another copy of the program put its
    // phrase there meanwhile, one never overwrites the other.
    if (::renameat2(AT_FDCWD, tmpPath->c_str(), AT_FDCWD, filePath().c_str(), RENAME_NOREPLACE) != 0) {
        // Saved before unlink, which may change errno.
        const int error = errno;
        ::unlink(tmpPath->c_str());
        // Another process stored a phrase after the first check; the same error kind lets callers
        // treat both cases alike.
        if (error == EEXIST) return fail(Error(ErrorKind::alreadyExists, "a recovery phrase is stored already"));
        return fail("rename " + *tmpPath + ": " + std::strerror(error));
    }
    return syncParentDir(filePath());
}

Result<PhraseSecret> PhraseStore::open(std::string_view password) const {
    // Tells a phrase that was never stored apart from a file that cannot be read.
    if (!fileExists(filePath())) return fail("no recovery phrase is stored");
    auto text = readWholeFile(filePath());
    if (!text) return fail(text.error());
    auto record = parseRecord(*text);
    if (!record) return fail(record.error());
    auto payload = DecryptDataV3(record->crypto, password);
    if (!payload) return fail(payload.error());
    return secretOf(*payload);
}

}  // namespace mistrova::accounts::keystore
