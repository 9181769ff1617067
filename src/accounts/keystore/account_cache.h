#pragma once
// The in-memory list of the accounts of one key folder, sorted by URL and
// indexed by address text. It reads only each file's "address" member and
// rescans on demand, at most once every 2 seconds.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "accounts/chain_adapter.h"
#include "accounts/keystore/file_cache.h"

namespace mistrova::accounts::keystore {

using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

inline constexpr std::chrono::seconds kMinReloadInterval{2};

// Several key files hold the searched address and none was named.
struct AmbiguousAddrError {
    std::string Addr;
    std::vector<AccountPtr> Matches;  // sorted by URL
    // "multiple keys match address (<path>, <path>)"
    [[nodiscard]] std::string Error() const;
};

class AccountCache {
public:
    AccountCache(std::string keyDir, std::shared_ptr<const IChainAdapter> adapter, SteadyClock clock);

    [[nodiscard]] std::vector<AccountPtr> accounts();
    [[nodiscard]] bool hasAddress(std::string_view address);
    // Every account whose GetAddress equals the text exactly, in URL order.
    [[nodiscard]] std::vector<AccountPtr> withAddress(std::string_view address);
    // ErrNoMatch(), or the text of AmbiguousAddrError (also given in *ambiguous).
    [[nodiscard]] Result<AccountPtr> find(const Account& wanted, AmbiguousAddrError* ambiguous = nullptr);

    void add(const AccountPtr& account);
    void deleteByFile(const std::string& path);
    // Scans now when the last scan is at least 2 seconds old (or there was none).
    void maybeReload();
    // Reads the folder now, however recently it was read.
    void reloadNow();
    void close();

    [[nodiscard]] const std::string& keyDir() const { return keyDir_; }

private:
    void scanAccounts();
    AccountPtr readAccount(const std::string& path, std::vector<char>& buffer) const;
    std::size_t lowerBound(const URL& url) const;

    const std::string keyDir_;
    const std::shared_ptr<const IChainAdapter> adapter_;
    const SteadyClock clock_;

    std::mutex mu_;  // guards all_, byAddr_, nextReload_, closed_
    std::vector<AccountPtr> all_;
    std::map<std::string, std::vector<AccountPtr>, std::less<>> byAddr_;
    std::optional<std::chrono::steady_clock::time_point> nextReload_;
    bool closed_ = false;

    FileCache fileCache_;
};

}  // namespace mistrova::accounts::keystore
