/*
 * Queues page calls from submit and runs them one by one on the worker thread, which loops through
 * nextCall until stop sets stopping_; that flag and the queue are touched only under mutex_.
 */
#include "shell/call_worker.h"

#include <utility>

#include "base/secure_bytes.h"

namespace mistrova {

CallWorker::CallWorker(Deliver deliver, Run run)
    : deliver_(std::move(deliver)), run_(std::move(run)), thread_([this] { loop(); }) {}

CallWorker::~CallWorker() { stop(); }

void CallWorker::submit(PageCall call) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(call));
    }
    wake_.notify_one();
}

void CallWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (PageCall& dropped : queue_) wipe(dropped.args);
        queue_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool CallWorker::nextCall(PageCall& call) {
    std::unique_lock lock(mutex_);
    // The predicate also covers a notify that came before the wait.
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return false;
    call = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void CallWorker::loop() {
    PageCall call;
    while (nextCall(call)) {
        // mutex_ is free here, so submit does not wait for a running call.
        CallAnswer answer = run_(call);
        wipe(call.args);  // it may hold a password or a key
        deliver_(std::move(call.id), std::move(answer));
    }
}

}  // namespace mistrova
