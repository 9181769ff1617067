#pragma once
// The previewed transactions of this process, each under an id the page
// cannot guess, kept for two minutes: long enough to read the
// confirmation, short enough that what the node said still holds. An id
// is sent at most once. Each chain keeps its own store of what it signs;
// they share the clock, so one test hook ages the previews of both.
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "base/error.h"

namespace mistrova {

using PreviewClock = std::function<std::chrono::steady_clock::time_point()>;

// A fresh random id (128 bits as hexadecimal).
[[nodiscard]] std::string newPreviewId();
// Where the stores read the time unless given their own clock; tests age
// previews through it.
[[nodiscard]] std::chrono::steady_clock::time_point previewNow();
void setPreviewClock(PreviewClock clock);

template <typename Send>
class PreviewStore {
public:
    static constexpr std::chrono::seconds kLifetime{120};

    explicit PreviewStore(PreviewClock clock = previewNow) : clock_(std::move(clock)) {}

    // Keeps send under a fresh id.
    [[nodiscard]] std::string add(Send send) {
        dropExpired();
        std::string id = newPreviewId();
        pending_[id] = Entry{std::move(send), clock_()};
        return id;
    }
    // The preview under id, or why it cannot be used: unknown, already
    // sent, or older than kLifetime (then dropped).
    [[nodiscard]] Result<Send> find(const std::string& id) {
        if (sent_.contains(id)) return fail("already sent");
        auto found = pending_.find(id);
        if (found == pending_.end()) return fail("unknown preview");
        if (clock_() - found->second.made > kLifetime) {
            pending_.erase(found);
            return fail("expired: older than " + std::to_string(kLifetime.count()) + " s");
        }
        return found->second.send;
    }
    // True when id names a preview kept past kLifetime (find then refuses it).
    [[nodiscard]] bool expired(const std::string& id) const {
        auto found = pending_.find(id);
        return found != pending_.end() && clock_() - found->second.made > kLifetime;
    }
    // The preview is being sent: it is dropped and its id never serves again.
    void markSent(const std::string& id) {
        pending_.erase(id);
        sent_.insert(id);
    }
    // For tests: where the store reads the time.
    void setClock(PreviewClock clock) { clock_ = std::move(clock); }

private:
    struct Entry {
        Send send;
        std::chrono::steady_clock::time_point made;
    };
    void dropExpired() {
        const auto now = clock_();
        std::erase_if(pending_, [&](const auto& entry) { return now - entry.second.made > kLifetime; });
    }

    PreviewClock clock_;
    std::map<std::string, Entry> pending_;
    std::set<std::string> sent_;
};

}  // namespace mistrova
