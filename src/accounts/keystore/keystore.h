#pragma once
// One folder of encrypted key files for one chain kind. There is no
// unlocked state: every signing operation takes the password, decrypts the
// key for that one call and wipes it before returning.
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/keystore/account_cache.h"
#include "accounts/keystore/errors.h"
#include "accounts/keystore/passphrase.h"

namespace mistrova::accounts::keystore {

class KeyStore {
public:
    KeyStore(const std::string& keyDir, std::uint64_t scryptN, std::uint64_t scryptP,
             std::shared_ptr<const IChainAdapter> adapter, SteadyClock clock);
    ~KeyStore();
    KeyStore(const KeyStore&) = delete;
    KeyStore& operator=(const KeyStore&) = delete;

    // The cached accounts in file-path order (rescanned at most every 2 s).
    [[nodiscard]] std::vector<AccountPtr> Accounts();
    // Exact address text; for the Ethereum family the EIP-55 form with "0x".
    [[nodiscard]] bool HasAddress(std::string_view address);
    // ErrNoMatch(), or "multiple keys match address (...)"; a bare file name
    // in the account's URL is completed with the key folder.
    [[nodiscard]] Result<AccountPtr> Find(const Account& account, AmbiguousAddrError* ambiguous = nullptr);

    // Generates a key, stores it (written, read back, verified, renamed) and caches the account.
    [[nodiscard]] Result<AccountPtr> NewAccount(std::string_view password);
    // Stores the given key under the password; the key is wiped whatever the
    // outcome. An address that already has a file gives ErrAccountAlreadyExists()
    // and writes nothing; *existing then receives the account when exactly one file holds it.
    [[nodiscard]] Result<AccountPtr> ImportKey(Key& key, std::string_view password, AccountPtr* existing = nullptr);
    // Re-encrypts the account's file under a new password, in place.
    [[nodiscard]] Status Update(const Account& account, std::string_view oldPassword, std::string_view newPassword);

    // Every key file of the address text (a backup copy beside the original
    // is one more), in file-path order.
    [[nodiscard]] std::vector<AccountPtr> KeyFilesOf(std::string_view address);
    // The key file that signs and exports for an address: the first of
    // KeyFilesOf, so the original "UTC--<time>--" file before a later copy;
    // null when there is none.
    [[nodiscard]] AccountPtr SigningKeyFile(std::string_view address);
    // Re-encrypts every key file of the address under the new password,
    // holding the key folder: afterwards the old password opens none of them.
    // When the old password opens none, answers that file's reason (a wrong
    // password) for the first; when it opens some but not all (a backup kept
    // under an older password), refuses naming the others. Either way, and
    // when a new copy cannot be written, no file is changed. ErrNoMatch() for
    // an address without a file.
    [[nodiscard]] Status ChangePassword(std::string_view address, std::string_view oldPassword,
                                        std::string_view newPassword);

    // Signs a 32-byte hash with the account's key: for a secp256k1 key the
    // 65-byte recoverable signature r || s || v (v 0 or 1). What the hash is
    // (a transaction's signing hash, a message digest) is the caller's.
    [[nodiscard]] Result<std::vector<std::uint8_t>> SignHashWithPassphrase(const Account& account,
                                                                           std::string_view password,
                                                                           std::span<const std::uint8_t> hash);
    // Signs with SigningKeyFile(address) ("account is not exists" without one).
    [[nodiscard]] Result<std::vector<std::uint8_t>> SignMessageWithPassphrase(std::string_view address,
                                                                              std::string_view password,
                                                                              std::span<const std::uint8_t> message);

    [[nodiscard]] const IkeyStore& storage() const { return storage_; }
    [[nodiscard]] const IChainAdapter& adapter() const { return *adapter_; }
    [[nodiscard]] const std::string& keyDir() const { return storage_.keysDirPath(); }

private:
    struct Decrypted {
        AccountPtr account;
        KeyPtr key;
    };
    [[nodiscard]] Result<Decrypted> getDecryptedKey(const Account& account, std::string_view password);
    [[nodiscard]] Result<AccountPtr> storeNewKey(const Key& key, std::string_view password);

    std::shared_ptr<const IChainAdapter> adapter_;
    KeyStorePassphrase storage_;
    AccountCache cache_;
    std::mutex importMu_;
};

// scryptN, scryptP: the cost of the files it writes (keyFileScryptCost()).
[[nodiscard]] std::unique_ptr<KeyStore> NewKeyStore(const std::string& keyDir, std::uint64_t scryptN,
                                                    std::uint64_t scryptP,
                                                    std::shared_ptr<const IChainAdapter> adapter,
                                                    SteadyClock clock = &std::chrono::steady_clock::now);

}  // namespace mistrova::accounts::keystore
