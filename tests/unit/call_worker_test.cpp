// The one thread of page calls: calls run one at a time in the order the
// page made them, and stopping lets the running call finish, drops the
// queue and delivers nothing afterwards.
#include "shell/call_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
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
    std::mutex gate;
    std::unique_lock hold(gate);  // the first call waits here until released
    std::atomic<bool> started{false};
    std::atomic<int> ran{0};
    CallWorker worker([&](std::string id, CallAnswer) { delivered.add(std::move(id)); },
                      [&](const PageCall& call) {
                          started = true;
                          std::lock_guard wait(gate);
                          ++ran;
                          return echo(call);
                      });
    worker.submit(PageCall{"running", "doGetMsg", "[]"});
    for (int i = 0; i < 5; ++i) worker.submit(PageCall{"queued" + std::to_string(i), "doGetMsg", "[\"secret\"]"});
    while (!started) std::this_thread::sleep_for(1ms);

    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        hold.unlock();
    });
    worker.stop();  // returns only once the running call has been delivered
    releaser.join();
    EXPECT_EQ(ran.load(), 1);
    ASSERT_EQ(delivered.ids, std::vector<std::string>{"running"});

    worker.submit(PageCall{"late", "doGetMsg", "[]"});
    worker.stop();  // idempotent
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(delivered.ids, std::vector<std::string>{"running"});
}

}  // namespace
}  // namespace mistrova
