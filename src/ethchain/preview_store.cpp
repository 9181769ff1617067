#include "ethchain/preview_store.h"

#include <array>

#include "base/hex.h"
#include "crypto/random.h"

namespace mistrova::ethchain {

std::string PreviewStore::add(PendingSend send) {
    dropExpired();
    std::array<std::uint8_t, 16> bytes{};
    crypto::secureRandom(bytes);
    std::string id = toHex(bytes);
    pending_[id] = Entry{std::move(send), clock_()};
    return id;
}

Result<PendingSend> PreviewStore::find(const std::string& id) {
    if (sent_.contains(id)) return fail("already sent");
    auto found = pending_.find(id);
    if (found == pending_.end()) return fail("unknown preview");
    if (clock_() - found->second.made > kLifetime) {
        pending_.erase(found);
        return fail("expired: older than " + std::to_string(kLifetime.count()) + " s");
    }
    return found->second.send;
}

void PreviewStore::markSent(const std::string& id) {
    pending_.erase(id);
    sent_.insert(id);
}

void PreviewStore::dropExpired() {
    const auto now = clock_();
    std::erase_if(pending_, [&](const auto& entry) { return now - entry.second.made > kLifetime; });
}

PreviewStore& previewStore() {
    static PreviewStore store;
    return store;
}

}  // namespace mistrova::ethchain
