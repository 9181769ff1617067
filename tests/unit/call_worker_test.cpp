// The one thread of page calls: calls run one at a time in the order the
// page made them, and stopping lets the running call finish, drops the
// queue and delivers nothing afterwards.
#include "shell/call_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace mistrova {
namespace {

using namespace std::chrono_literals;

struct Delivered {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> ids;

    void add(std::string id) {
        std::lock_guard lock(mutex);
        ids.push_back(std::move(id));
        changed.notify_all();
    }
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return ids.size() >= count; });
    }
};

CallAnswer echo(const PageCall& call) { return CallAnswer{0, "\"" + call.args + "\"", call.args}; }

TEST(CallWorker, RunsCallsOneAtATimeInPageOrder) {
    Delivered delivered;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    CallWorker worker([&](std::string id, CallAnswer) { delivered.add(std::move(id)); },
                      [&](const PageCall& call) {
                          if (running.fetch_add(1) != 0) overlapped = true;
                          std::this_thread::sleep_for(1ms);
                          running.fetch_sub(1);
                          return echo(call);
                      });
    // The order of submission is the order of running.
    for (int i = 0; i < 50; ++i) worker.submit(PageCall{std::to_string(i), "doGetMsg", "[]"});
    ASSERT_TRUE(delivered.waitFor(50));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(delivered.ids[i], std::to_string(i));
    EXPECT_FALSE(overlapped);
}

TEST(CallWorker, StopFinishesTheRunningCallAndDropsTheQueue) {
    Delivered delivered;
    // The first call waits on this until the test lets it go (a promise, so
    // the release may come from any thread).
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started{false};
    std::atomic<bool> letGo{false};
    std::atomic<int> ran{0};
    CallWorker worker([&](std::string id, CallAnswer) { delivered.add(std::move(id)); },
                      [&](const PageCall& call) {
                          started = true;
                          released.wait();
                          ++ran;
                          return echo(call);
                      });
    worker.submit(PageCall{"running", "doGetMsg", "[]"});
    for (int i = 0; i < 5; ++i) worker.submit(PageCall{"queued" + std::to_string(i), "doGetMsg", "[\"secret\"]"});
    while (!started) std::this_thread::sleep_for(1ms);

    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        letGo = true;
        release.set_value();
    });
    worker.stop();  // returns only once the running call has been delivered
    // Had stop returned without waiting for the running call, the call
    // would not have been let go yet.
    EXPECT_TRUE(letGo.load());
    releaser.join();
    EXPECT_EQ(ran.load(), 1);
    ASSERT_EQ(delivered.ids, std::vector<std::string>{"running"});
}

TEST(CallWorker, ACallSubmittedAfterStopIsNeitherRunNorDelivered) {
    Delivered delivered;
    std::atomic<int> ran{0};
    CallWorker worker([&](std::string id, CallAnswer) { delivered.add(std::move(id)); },
                      [&](const PageCall& call) {
                          ++ran;
                          return echo(call);
                      });
    worker.stop();
    // The worker thread is gone: a submit must neither run the call on the
    // caller's thread nor start another thread for it, nor block.
    worker.submit(PageCall{"late", "doGetMsg", "[]"});
    EXPECT_EQ(ran.load(), 0);
    EXPECT_TRUE(delivered.ids.empty());
    worker.stop();  // idempotent
    EXPECT_EQ(ran.load(), 0);
    EXPECT_TRUE(delivered.ids.empty());
}

}  // namespace
}  // namespace mistrova
