#pragma once
// Reading and writing the key files of one folder with a password: file
// naming, the write through a hidden temporary file that is read back and
// verified before it is renamed into place, and path completion.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "accounts/chain_adapter.h"

namespace mistrova::accounts::keystore {

// Where the read-back failure message sends the user. The project publishes
// no tracker address yet; the reserved .invalid name can never reach a stranger.
inline constexpr std::string_view kIssueTrackerUrl = "https://mistrova.invalid/issues";

class IkeyStore {
public:
    virtual ~IkeyStore() = default;
    // Decrypts the file and checks that the key belongs to the address text.
    [[nodiscard]] virtual Result<KeyPtr> GetKey(std::string_view address, const std::string& path,
                                                std::string_view password) const = 0;
    [[nodiscard]] virtual std::string JoinPath(const std::string& fileName) const = 0;
    [[nodiscard]] virtual Status StoreKey(const std::string& path, const Key& key,
                                          std::string_view password) const = 0;
};

class KeyStorePassphrase final : public IkeyStore {
public:
    KeyStorePassphrase(std::string keysDirPath, std::uint64_t scryptN, std::uint64_t scryptP,
                       std::shared_ptr<const IChainAdapter> adapter);

    [[nodiscard]] Result<KeyPtr> GetKey(std::string_view address, const std::string& path,
                                        std::string_view password) const override;
    [[nodiscard]] std::string JoinPath(const std::string& fileName) const override;
    // Nothing reaches the target path unless the written copy decrypts to
    // the same address; a failed check leaves the temporary file for inspection.
    [[nodiscard]] Status StoreKey(const std::string& path, const Key& key,
                                  std::string_view password) const override;
    // StoreKey in two steps, for a change of several files that must all be
    // ready before any is replaced: StageKey writes and verifies the copy
    // beside path and answers its path; CommitStagedKey renames it over path.
    [[nodiscard]] Result<std::string> StageKey(const std::string& path, const Key& key,
                                               std::string_view password) const;
    [[nodiscard]] static Status CommitStagedKey(const std::string& stagedPath, const std::string& path);

    [[nodiscard]] const std::string& keysDirPath() const { return keysDirPath_; }

private:
    std::string keysDirPath_;
    std::uint64_t scryptN_;
    std::uint64_t scryptP_;
    bool skipKeyFileVerification_ = false;
    std::shared_ptr<const IChainAdapter> adapter_;
};

// "UTC--<stamp>--<address>" with the current UTC time.
[[nodiscard]] std::string keyFileName(std::string_view address);

// 2006-01-02T15-04-05.000000000Z style stamp of a moment.
[[nodiscard]] std::string toISO8601(std::chrono::system_clock::time_point when);

// Writes content to "." + base name + ".tmp" + random number beside the
// target (made exclusively, mode 0600; the folder made 0700) and answers its path.
[[nodiscard]] Result<std::string> writeTemporaryKeyFile(const std::string& targetPath, std::string_view content);

// The whole file as text.
[[nodiscard]] Result<std::string> readWholeFile(const std::string& path);

}  // namespace mistrova::accounts::keystore
