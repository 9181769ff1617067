/*
 * Keeps one sent nonce per chain and account in a map reached only under one mutex. Lookup, update
 * and removal each hold the lock for their whole body, so no other thread can come between a
 * comparison and the change that follows it.
 */
#include "ethchain/sent_nonces.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/hex.h"

namespace mistrova::ethchain {
namespace {

using Key = std::pair<std::string, std::string>;  // chain id in decimal, account in hex

Key keyOf(const ethchain::tx::U256& chainId, const crypto::Address20& account) {
    return {chainId.str(), toHex(account)};
}

std::mutex& guard() {
    static std::mutex mutex;
    return mutex;
}

// Threads: any, under guard().
std::map<Key, SentNonce>& kept() {
    static std::map<Key, SentNonce> sent;
    return sent;
}

}  // namespace

std::optional<SentNonce> lastSentNonce(const ethchain::tx::U256& chainId, const crypto::Address20& account) {
    std::lock_guard lock(guard());
    auto found = kept().find(keyOf(chainId, account));
    if (found == kept().end()) return std::nullopt;
    return found->second;
}

void rememberSentNonce(const ethchain::tx::U256& chainId, const crypto::Address20& account, const SentNonce& sent) {
    std::lock_guard lock(guard());
    auto [at, inserted] = kept().try_emplace(keyOf(chainId, account), sent);
    // An equal nonce overwrites too, so a replacement leaves its own hash: with 7 kept, another 7
    // is stored and a 6 is ignored.
    if (!inserted && at->second.nonce <= sent.nonce) at->second = sent;
}

void forgetSentNonce(const ethchain::tx::U256& chainId, const crypto::Address20& account, const SentNonce& sent) {
    std::lock_guard lock(guard());
    auto found = kept().find(keyOf(chainId, account));
    // Comparing the hash as well keeps a newer entry that reused the same nonce.
    if (found != kept().end() && found->second.nonce == sent.nonce && found->second.hash == sent.hash) {
        kept().erase(found);
    }
}

}  // namespace mistrova::ethchain
