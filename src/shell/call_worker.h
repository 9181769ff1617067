#pragma once
// The one thread on which page calls run. Calls run one at a time, in the
// order the page made them, so the window's thread stays free to repaint and
// take input while a call waits on a node or derives a key.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "shell/call_protocol.h"

namespace mistrova {

struct PageCall {
    std::string id;    // the page's call number, as JSON text
    std::string name;  // script name, e.g. "doTransfer"
    std::string args;  // the argument array as JSON text
};

class CallWorker {
public:
    // Receives each answer on the worker thread; it must hand the answer on
    // to the thread that owns the page.
    using Deliver = std::function<void(std::string id, CallAnswer answer)>;
    // Runs one call; the program's own table unless a test gives another.
    using Run = std::function<CallAnswer(const PageCall& call)>;

    explicit CallWorker(Deliver deliver, Run run = runByName);
    ~CallWorker();
    CallWorker(const CallWorker&) = delete;
    CallWorker& operator=(const CallWorker&) = delete;

    void submit(PageCall call);

    // Lets the running call finish (it may be writing a key file or a
    // database), drops the calls that have not started and joins the
    // thread: no answer is delivered after it returns. Idempotent.
    void stop();

private:
    static CallAnswer runByName(const PageCall& call) { return runCallByName(call.name, call.args); }
    void loop();
    [[nodiscard]] bool nextCall(PageCall& call);

    Deliver deliver_;
    Run run_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PageCall> queue_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts after the members it uses exist
};

}  // namespace mistrova
