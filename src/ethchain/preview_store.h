#pragma once
// The previewed transactions of this process, each under an id the page
// cannot guess, kept for two minutes: long enough to read the
// confirmation, short enough that its nonce and fees still hold. An id is
// sent at most once.
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "base/error.h"
#include "ethchain/tx/dynamic_fee_tx.h"

namespace mistrova::ethchain {

struct PendingSend {
    std::string name;            // the sending function whose answers it gives
    int netType = 0;             // the network it was previewed on
    std::string nodeUrl;         // the node that was asked
    std::string signer;          // the account's address text, looked up as the send does
    ethchain::tx::DynamicFeeTx tx;   // exactly what is signed
};

class PreviewStore {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kLifetime{120};

    explicit PreviewStore(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    // Keeps send under a fresh random id (128 bits as hexadecimal).
    [[nodiscard]] std::string add(PendingSend send);
    // The preview under id, or why it cannot be used: unknown, already
    // sent, or older than kLifetime (then dropped).
    [[nodiscard]] Result<PendingSend> find(const std::string& id);
    // The preview is being sent: it is dropped and its id never serves again.
    void markSent(const std::string& id);
    // For tests: where the store reads the time.
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    struct Entry {
        PendingSend send;
        std::chrono::steady_clock::time_point made;
    };
    void dropExpired();

    Clock clock_;
    std::map<std::string, Entry> pending_;
    std::set<std::string> sent_;
};

// The one store of the process (bound calls run one at a time).
[[nodiscard]] PreviewStore& previewStore();

}  // namespace mistrova::ethchain
