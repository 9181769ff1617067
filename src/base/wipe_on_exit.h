#pragma once
// The one scope guard for secrets: runs its wipe when the scope ends, on
// every way out (a return, a failure, an exception).
#include <utility>

namespace mistrova {

template <class Wipe>
class [[nodiscard]] WipeOnExit {
public:
    explicit WipeOnExit(Wipe wipe) : wipe_(std::move(wipe)) {}
    ~WipeOnExit() {
        if (armed_) wipe_();
    }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

    // The secret has been handed on whole; its new owner wipes it.
    void handedOn() { armed_ = false; }

private:
    Wipe wipe_;
    bool armed_ = true;
};

}  // namespace mistrova
