/*
 * Keeps an in-memory index of the key files in one directory. Queries first call maybeReload,
 * which, unless a reload was recent, has scanAccounts ask fileCache_ for changes, read new and
 * changed files with readAccount, and apply them through add and deleteByFile. Accounts sit both
 * in all_, sorted by URL, and in byAddr_, grouped by address, and the two must change together
 * under mu_. That lock is released before a scan, because add and deleteByFile take it themselves.
 */
#include "accounts/keystore/account_cache.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "accounts/keystore/errors.h"

namespace mistrova::accounts::keystore {
namespace {

bool urlLess(const AccountPtr& a, const URL& url) { return a->GetUrl().Cmp(url) < 0; }

// Takes the "address" string member of the first JSON object of a file;
// other members, and anything after the object, are ignored.
struct AddressOnly : nlohmann::json_sax<nlohmann::json> {
    std::string address;
    // Counts open objects and arrays together, so 1 means directly inside the outer object. In
    // {"address":"ab","crypto":{"address":"cd"}} only the first "address" is at depth 1, and the
    // result is "ab".
    int depth = 0;
    // Set by key() for the one value that follows and cleared by whatever that value is, so a
    // number or an object under "address" is passed over.
    bool wantAddress = false;
    bool done = false;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& s) override {
        if (wantAddress) address = s;
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { ++depth; wantAddress = false; return true; }
    bool key(string_t& k) override { wantAddress = depth == 1 && k == "address"; return true; }
    // Returning false stops the parser once the outer object closes, so the rest is not parsed;
    // done tells this stop from one caused by an error.
    bool end_object() override { done = --depth == 0; return !done; }
    bool start_array(std::size_t) override { ++depth; wantAddress = false; return depth > 1; }
    bool end_array() override { --depth; return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool value() {
        wantAddress = false;
        return depth > 0;  // a bare value at the top is not a key file
    }
};

}  // namespace

std::string AmbiguousAddrError::Error() const {
    std::string paths;
    for (const auto& match : Matches) {
        if (!paths.empty()) paths += ", ";
        paths += match->GetUrl().Path;
    }
    return "multiple keys match address (" + paths + ")";
}

AccountCache::AccountCache(std::string keyDir, std::shared_ptr<const IChainAdapter> adapter, SteadyClock clock)
    : keyDir_(std::move(keyDir)), adapter_(std::move(adapter)), clock_(std::move(clock)) {}

std::size_t AccountCache::lowerBound(const URL& url) const {
    return static_cast<std::size_t>(std::lower_bound(all_.begin(), all_.end(), url, urlLess) - all_.begin());
}

std::vector<AccountPtr> AccountCache::accounts() {
    maybeReload();
    std::lock_guard lock(mu_);
    return all_;
}

bool AccountCache::hasAddress(std::string_view address) {
    maybeReload();
    std::lock_guard lock(mu_);
    auto it = byAddr_.find(address);
    return it != byAddr_.end() && !it->second.empty();
}

std::vector<AccountPtr> AccountCache::withAddress(std::string_view address) {
    maybeReload();
    std::lock_guard lock(mu_);
    // Walks all_ rather than byAddr_, so the result comes in URL order; the byAddr_ lists are in
    // order of arrival.
    std::vector<AccountPtr> out;
    for (const auto& account : all_) {
        if (account->GetAddress() == address) out.push_back(account);
    }
    return out;
}

Result<AccountPtr> AccountCache::find(const Account& wanted, AmbiguousAddrError* ambiguous) {
    maybeReload();
    std::lock_guard lock(mu_);
    std::vector<AccountPtr> candidates = all_;
    if (!wanted.AddressIsNull()) {
        auto it = byAddr_.find(wanted.GetAddress());
        candidates = it == byAddr_.end() ? std::vector<AccountPtr>{} : it->second;
    }
    const URL url = wanted.GetUrl();
    if (!url.Path.empty()) {
        std::string path = url.Path;
        // A bare file name is taken as lying in the key directory: "k1" becomes keyDir_ + "/k1".
        if (path.find('/') == std::string::npos) path = keyDir_ + "/" + path;
        for (const auto& c : candidates) {
            const URL cu = c->GetUrl();
            if (cu.Scheme == url.Scheme && cu.Path == path) return c;
        }
        // With an address given, a path that matches nothing falls through, and the address alone
        // decides.
        if (wanted.AddressIsNull()) return fail(ErrNoMatch());
    }
    if (candidates.empty()) return fail(ErrNoMatch());
    // A wanted account with neither address nor path also gets here, and finds the sole account of
    // a cache that holds just one.
    if (candidates.size() == 1) return candidates.front();
    AmbiguousAddrError error{wanted.GetAddress(), candidates};
    std::sort(error.Matches.begin(), error.Matches.end(),
              [](const AccountPtr& a, const AccountPtr& b) { return a->GetUrl().Cmp(b->GetUrl()) < 0; });
    const std::string text = error.Error();
    if (ambiguous != nullptr) *ambiguous = std::move(error);
    return fail(text);
}

void AccountCache::add(const AccountPtr& account) {
    std::lock_guard lock(mu_);
    const std::size_t i = lowerBound(account->GetUrl());
    // Already there only when it is the same file: another file of the same
    // address (a copy, or the file under a new name while the old name is
    // still cached) is an account of its own until its own file goes.
    if (i < all_.size() && all_[i]->GetUrl().Cmp(account->GetUrl()) == 0 && all_[i]->Cmp(*account)) return;
    all_.insert(all_.begin() + static_cast<std::ptrdiff_t>(i), account);
    byAddr_[account->GetAddress()].push_back(account);
}

void AccountCache::deleteByFile(const std::string& path) {
    std::lock_guard lock(mu_);
    auto it = std::lower_bound(all_.begin(), all_.end(), path,
                               [](const AccountPtr& a, const std::string& p) { return a->GetUrl().Path < p; });
    if (it == all_.end() || (*it)->GetUrl().Path != path) return;
    // Holds the account past the erase, for its address and for finding the same pointer in
    // byAddr_.
    const AccountPtr removed = *it;
    all_.erase(it);
    auto list = byAddr_.find(removed->GetAddress());
    if (list == byAddr_.end()) return;
    auto pos = std::find(list->second.begin(), list->second.end(), removed);
    if (pos != list->second.end()) list->second.erase(pos);
    if (list->second.empty()) byAddr_.erase(list);
}

void AccountCache::maybeReload() {
    {
        std::lock_guard lock(mu_);
        if (closed_) return;
        const auto now = clock_();
        if (nextReload_ && now < *nextReload_) return;  // reloaded less than 2 seconds ago
        // Set before the scan, so callers arriving during it return at once and see the contents
        // so far.
        nextReload_ = now + kMinReloadInterval;
    }
    scanAccounts();
}

void AccountCache::reloadNow() {
    {
        std::lock_guard lock(mu_);
        if (closed_) return;
        // Moves the deadline too, so the next query does not scan again straight away.
        nextReload_ = clock_() + kMinReloadInterval;
    }
    scanAccounts();
}

void AccountCache::close() {
    std::lock_guard lock(mu_);
    // Later queries still answer, from the last contents.
    closed_ = true;
    nextReload_.reset();
}

AccountPtr AccountCache::readAccount(const std::string& path, std::vector<char>& buffer) const {
    std::ifstream in;
    // The buffer is set before open, since some standard libraries ignore it afterwards; the files
    // of one scan share it in turn.
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    in.open(path, std::ios::binary);
    if (!in) return nullptr;
    AddressOnly sax;
    nlohmann::json::sax_parse(in, &sax, nlohmann::json::input_format_t::json, false);
    if (!sax.done) return nullptr;  // not a JSON object, or cut short
    AccountPtr account = adapter_->NewAccount(sax.address, URL{"keystore", path});
    if (!account || account->AddressIsNull()) return nullptr;  // missing or zero address
    return account;
}

void AccountCache::scanAccounts() {
    auto changes = fileCache_.scan(keyDir_);
    if (!changes || changes->empty()) return;  // on an error the cache keeps its contents
    std::vector<char> buffer(4096);
    // New files go in before old ones come out, so the address of a renamed file stays findable in
    // between.
    for (const auto& path : changes->created) {
        if (auto account = readAccount(path, buffer)) add(account);
    }
    for (const auto& path : changes->deleted) deleteByFile(path);
    for (const auto& path : changes->updated) {
        // Removed first, so a changed address leaves its old byAddr_ list, and a file that can no
        // longer be read drops out.
        deleteByFile(path);
        if (auto account = readAccount(path, buffer)) add(account);
    }
}

}  // namespace mistrova::accounts::keystore
