/*
 * Keeps the keys of one folder as password-encrypted files and signs with them. storage_ reads and
 * writes the files, cache_ tells which account lives in which file, and adapter_ supplies the
 * chain's key and account types. The signing and password methods find the file through the cache,
 * decrypt it through storage_, use the key and zero it before they return. Importing and changing
 * a password hold a FolderLock from the first look at the folder to the last write. Helpers called
 * under it must not lock the folder again, since flock on a second descriptor would wait for the
 * first.
 */
#include "accounts/keystore/keystore.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "accounts/keystore/folder_lock.h"
#include "base/wipe_on_exit.h"

namespace mistrova::accounts::keystore {
namespace {

// Absolute and without a trailing separator, so joined paths are canonical.
std::string absoluteDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(dir, ec);
    if (ec) path = dir;
    // "/a/b/../c/" becomes "/a/c", and a lone "/" is kept by the size test below.
    std::string out = path.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// Decrypted keys of one call, wiped whatever way the call ends.
struct WipeKeysOnExit {
    // A reference, so keys pushed after the guard was made are zeroed too.
    std::vector<KeyPtr>& keys;
    ~WipeKeysOnExit() {
        for (const KeyPtr& key : keys) key->ZeroKey();
    }
};

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : ", ") + part;
    return out.empty() ? "none" : out;
}

}  // namespace

// storage_ has to be initialised before cache_, which takes its folder path from it. The adapter
// is copied rather than moved because three members need it.
KeyStore::KeyStore(const std::string& keyDir, std::uint64_t scryptN, std::uint64_t scryptP,
                   std::shared_ptr<const IChainAdapter> adapter, SteadyClock clock)
    : adapter_(adapter),
      storage_(absoluteDir(keyDir), scryptN, scryptP, adapter),
      cache_(storage_.keysDirPath(), adapter, std::move(clock)) {
    // The first access fills the cache.
    cache_.maybeReload();
}

KeyStore::~KeyStore() { cache_.close(); }

std::vector<AccountPtr> KeyStore::Accounts() { return cache_.accounts(); }

bool KeyStore::HasAddress(std::string_view address) { return cache_.hasAddress(address); }

Result<AccountPtr> KeyStore::Find(const Account& account, AmbiguousAddrError* ambiguous) {
    return cache_.find(account, ambiguous);
}

// Resolves the account to one file first, so an account that Find refuses fails before any
// decryption. The caller has to call ZeroKey on the key it receives.
Result<KeyStore::Decrypted> KeyStore::getDecryptedKey(const Account& account, std::string_view password) {
    auto found = Find(account);
    if (!found) return fail(found.error());
    auto key = storage_.GetKey((*found)->GetAddress(), (*found)->GetUrl().Path, password);
    if (!key) return fail(key.error());
    return Decrypted{*found, std::move(*key)};
}

Result<AccountPtr> KeyStore::storeNewKey(const Key& key, std::string_view password) {
    const std::string address = key.GetStringAddress();
    const std::string path = storage_.JoinPath(keyFileName(address));
    AccountPtr account = adapter_->NewAccount(address, URL{"keystore", path});
    if (auto ok = storage_.StoreKey(path, key, password); !ok) return fail(ok.error());
    // Added only after the file is written, so a failed write leaves no account in the cache that
    // has no file.
    cache_.add(account);
    return account;
}

Result<AccountPtr> KeyStore::NewAccount(std::string_view password) {
    auto key = adapter_->NewKey(crypto::systemRandom());
    if (!key) return fail(key.error());
    // Runs after storeNewKey has finished, whether it succeeded or failed.
    const WipeOnExit wipeOnExit([&key] { (*key)->ZeroKey(); });
    return storeNewKey(**key, password);
}

Result<AccountPtr> KeyStore::ImportKey(Key& key, std::string_view password, AccountPtr* existing) {
    std::lock_guard lock(importMu_);
    // The caller's own key is zeroed on every way out, even when the address already exists, so it
    // cannot be used after this call.
    const WipeOnExit wipeOnExit([&key] { key.ZeroKey(); });

    const std::string address = key.GetStringAddress();
    const FolderLock folderLock(keyDir());
    cache_.reloadNow();  // files another copy wrote within the last seconds
    if (HasAddress(address)) {
        if (existing != nullptr) {
            auto probe = adapter_->NewAccount(address, URL{});
            // The probe names no file, so when two files hold this address Find reports an
            // ambiguity and *existing becomes the null account.
            auto found = Find(*probe);
            *existing = found ? *found : adapter_->NewNullAccount();
        }
        return fail(ErrAccountAlreadyExists());
    }
    return storeNewKey(key, password);
}

Status KeyStore::Update(const Account& account, std::string_view oldPassword, std::string_view newPassword) {
    const FolderLock folderLock(keyDir());
    auto decrypted = getDecryptedKey(account, oldPassword);
    if (!decrypted) return fail(decrypted.error());
    // Written to the path it was read from, so the account in the cache keeps pointing at the
    // right file. The result is held in a local so that the key is zeroed on failure as well.
    auto stored = storage_.StoreKey(decrypted->account->GetUrl().Path, *decrypted->key, newPassword);
    decrypted->key->ZeroKey();
    return stored;
}

std::vector<AccountPtr> KeyStore::KeyFilesOf(std::string_view address) { return cache_.withAddress(address); }

AccountPtr KeyStore::SigningKeyFile(std::string_view address) {
    auto files = KeyFilesOf(address);
    // The files come in URL order, so the choice stays the same while the set of files does.
    return files.empty() ? nullptr : files.front();
}

Status KeyStore::ChangePassword(std::string_view address, std::string_view oldPassword,
                                std::string_view newPassword) {
    const FolderLock folderLock(keyDir());
    cache_.reloadNow();  // a copy put beside the original moments ago must change too
    const std::vector<AccountPtr> files = KeyFilesOf(address);
    if (files.empty()) return fail(ErrNoMatch());

    std::vector<KeyPtr> keys;
    // Declared after keys and so destroyed before it, while the vector still holds what must be
    // zeroed.
    const WipeKeysOnExit wipeKeys{keys};
    std::vector<std::string> unopened;
    std::optional<Error> firstFailure;
    for (const AccountPtr& file : files) {
        auto key = storage_.GetKey(address, file->GetUrl().Path, oldPassword);
        if (key) {
            keys.push_back(std::move(*key));
            continue;
        }
        unopened.push_back(file->GetUrl().Path + " (" + key.error().message + ")");
        if (!firstFailure) firstFailure = key.error();
    }
    // files is not empty, so if no key opened, firstFailure is set. It is returned unwrapped,
    // which lets the caller still recognise the error.
    if (keys.empty()) return fail(*firstFailure);
    // One unopened file stops the change, or the address would end up with files under different
    // passwords. Past this point no file was skipped, so keys[i] belongs to files[i].
    if (!unopened.empty()) {
        return fail("the password is not changed: the old password does not open every key file of this address: " +
                    joined(unopened));
    }

    // Every new copy is written and verified before any replaces its file,
    // so a failed write leaves all of them under the old password.
    std::vector<std::string> staged;
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto tmpPath = storage_.StageKey(files[i]->GetUrl().Path, *keys[i], newPassword);
        if (!tmpPath) {
            // No key file has been replaced yet, so removing the copies staged earlier is enough
            // to undo the work.
            for (const std::string& path : staged) ::unlink(path.c_str());
            return fail(tmpPath.error());
        }
        staged.push_back(std::move(*tmpPath));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (auto ok = KeyStorePassphrase::CommitStagedKey(staged[i], files[i]->GetUrl().Path); !ok) {
            // With three files and a failure at i = 1, file 0 is listed as changed, files 1 and 2
            // as unchanged, and the staged copies of those two are removed. File 0 is not rolled
            // back, which is why the message names both groups.
            std::vector<std::string> changed, unchanged;
            for (std::size_t j = 0; j < files.size(); ++j) {
                (j < i ? changed : unchanged).push_back(files[j]->GetUrl().Path);
                if (j >= i) ::unlink(staged[j].c_str());
            }
            return fail(ok.error().message + "; under the new password: " + joined(changed) +
                        "; still under the old password: " + joined(unchanged));
        }
    }
    return {};
}

Result<std::vector<std::uint8_t>> KeyStore::SignHashWithPassphrase(const Account& account, std::string_view password,
                                                                   std::span<const std::uint8_t> hash) {
    auto decrypted = getDecryptedKey(account, password);
    if (!decrypted) return fail(decrypted.error());
    // Kept in a local, success or error, so that the key is zeroed before either is returned.
    auto signature = decrypted->key->SignHash(hash);
    decrypted->key->ZeroKey();
    return signature;
}

Result<std::vector<std::uint8_t>> KeyStore::SignMessageWithPassphrase(std::string_view address,
                                                                      std::string_view password,
                                                                      std::span<const std::uint8_t> message) {
    // Several files may hold one address. Taking the first gives getDecryptedKey an account with a
    // file path, where the address alone could be ambiguous.
    AccountPtr account = SigningKeyFile(address);
    if (!account) return fail("account is not exists");
    auto decrypted = getDecryptedKey(*account, password);
    if (!decrypted) return fail(decrypted.error());
    auto signature = decrypted->key->SignMessage(message);
    decrypted->key->ZeroKey();
    return signature;
}

std::unique_ptr<KeyStore> NewKeyStore(const std::string& keyDir, std::uint64_t scryptN, std::uint64_t scryptP,
                                      std::shared_ptr<const IChainAdapter> adapter, SteadyClock clock) {
    return std::make_unique<KeyStore>(keyDir, scryptN, scryptP, std::move(adapter), std::move(clock));
}

}  // namespace mistrova::accounts::keystore
