// The bridge host under random calls: every one of the bound functions with
// wrong argument counts, non-strings, long strings, broken UTF-8, NUL
// characters, markup and random JSON, and both chains' nodes pointed at a
// hostile loopback node whose answers are malformed, of the wrong type,
// truncated, oversized or deeply nested.
//
// What must hold: every request gets exactly one well-formed answer line
// (its id, a status, a text or null), within a time limit; the host never
// dies; nothing is written outside ~/.mistrova (the host runs in a folder
// of its own under the home, which must stay empty).
//
// MISTROVA_BRIDGE_FUZZ_CALLS (default 10000) sets the number of calls;
// MISTROVA_BRIDGE_FUZZ_SEED=<seed> replays the run a failure names.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "killable_host.h"
#include "shell/bound_functions.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Longer than any operation's own limit against a node that does answer.
constexpr std::chrono::seconds kAnswerLimit{30};

// Any value that is set wins over the default, and max keeps it at one call or more: atoi reads
// "abc" or "0" as 0, which becomes 1. Only an unset variable gives 10000.
int callCount() {
    const char* value = std::getenv("MISTROVA_BRIDGE_FUZZ_CALLS");
    return value != nullptr ? std::max(1, std::atoi(value)) : 10000;
}

// An empty variable counts as unset, so a fresh seed is drawn. A set one is read as decimal, the
// form in which the test prints it.
std::uint64_t fuzzSeed() {
    const char* value = std::getenv("MISTROVA_BRIDGE_FUZZ_SEED");
    if (value != nullptr && *value != '\0') return std::strtoull(value, nullptr, 10);
    return std::random_device{}();
}

// Balanced and so valid JSON: deep(3) is "[[[]]]". What it strains is a parser that recurses once
// per level.
std::string deep(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// What a hostile or broken node answers (no "id": it would not match).
std::vector<HttpReply> nodeAnswers() {
    // Wraps a result in a correct JSON-RPC envelope, so that the fault lies in the result's type
    // or content and not in the framing.
    auto ok = [](const json& result) { return HttpReply{200, json{{"jsonrpc", "2.0"}, {"result", result}}.dump()}; };
    return {
        ok(1), ok("0x1"), ok("0x"), ok("0xzz"), ok(-1), ok(nullptr), ok(json::array({"0x1"})), ok(json::object()),
        ok("0x" + std::string(80, 'f')), ok(1e300), ok("<script>alert(1)</script>"),
        ok(json{{"context", {{"slot", 1}}}, {"value", "x"}}),
        ok(json{{"context", {{"slot", 1}}}, {"value", {{"blockhash", "4Nd1mBQtrMJVYVfKf2PJy9NZUZdTAsp7D4xWLs4gDB4T"},
                                                       {"lastValidBlockHeight", 1}}}}),
        ok(json{{"context", {{"slot", 1}}}, {"value", 5000}}),
        ok(json{{"hash", 7}, {"value", json::array({"x"})}, {"logs", "x"}, {"removed", "x"}}),
        ok(json{{"slot", "x"}, {"transaction", 3}, {"meta", "m"}}),
        ok(std::string(10000, 'x') + "\u202e"),
        HttpReply{200, R"({"jsonrpc":"2.0","error":{"code":1}})"},
        HttpReply{200, R"({"jsonrpc":"2.0","error":{"code":-32000,"message":"<img src=x onerror=alert(1)>"}})"},
        HttpReply{200, R"({"jsonrpc":"2.0","result":"0x1","error":"both"})"},
        HttpReply{200, R"({"jsonrpc":"2.0","id":"someone else","result":"0x1"})"},
        HttpReply{200, R"({"jsonrpc":"2.0","res)"},
        HttpReply{200, ""},
        HttpReply{200, "[]"},
        HttpReply{200, "\xff\xfe\x00garbage"},
        HttpReply{200, deep(200000)},
        HttpReply{200, R"({"jsonrpc":"2.0","result":")" + std::string(9u << 20, 'a') + "\"}"},
        HttpReply{500, "Internal Server Error"},
        HttpReply{404, R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"method not found"}})"},
        HttpReply{301, ""},
    };
}

// Each random choice of the run, the test's own included, comes from this one engine in call
// order. That is what makes a seed replayable, and it means that adding, removing or moving a
// single draw changes every later call of an old seed.
class Generator {
public:
    Generator(std::uint64_t seed, std::string nodeUrl) : random_(seed), nodeUrl_(std::move(nodeUrl)) {}

    // Uniform over 0 to n - 1, so below(8) == 0 is a one-in-eight chance. n must be at least 1:
    // with 0, n - 1 wraps round to the largest size_t and the result would be no valid index.
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    // One text in eight is a run of a single letter, 0 to 19999 long; a tenth of the rest are
    // settings; the others come from the pool of edge cases. The text with a NUL needs its
    // explicit length 3, or it would end after "a". This method and configText call each other,
    // but configText asks for less than one text on average, so the nesting soon ends.
    std::string text() {
        static const std::vector<std::string> pool = {
            "", "0", "1", "01", "1.", ".5", "-1", "1e3", "0x10", "0.000000000000000000001", std::string(80, '9'),
            "0x", "0x52908400098527886E0F7030069857D2E4169EE7", "0x52908400098527886e0F7030069857D2E4169EE7",
            "4Nd1mBQtrMJVYVfKf2PJy9NZUZdTAsp7D4xWLs4gDB4T", "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU",
            "4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318", "Ethereum", "Solana", "Polygon",
            "eth", "sol", "ERC20", "SPL", "password1", "null", "true", "[]", "{}", R"({"language":"en"})",
            "<b>x</b>", "<img src=x onerror=alert(1)>", "\"quotes\"", "\u202eevil\u200f", "\xf0\x9f\x98\x80",
            std::string("a\0b", 3), "../../escape", "/tmp/escape", "~/escape", "data_space_init", "config",
            std::string(10000, 'x'), "0x6080604052", "[{\"type\":\"function\",\"name\":\"f\",\"inputs\":[]}]",
        };
        if (below(8) == 0) return std::string(below(20000), static_cast<char>('a' + below(26)));
        if (below(10) == 0) return configText();
        return pool[below(pool.size())];
    }

    // Settings that keep both chains' nodes on the hostile node.
    std::string configText() {
        // All three addresses are present each time, so a random call that happens to save these
        // settings does not lead later calls away from the test's node.
        json settings = {{"ethAddress", nodeUrl_}, {"polAddress", nodeUrl_}, {"solAddress", nodeUrl_}};
        if (below(2) == 0) settings["language"] = below(2) == 0 ? "en" : text();
        if (below(4) == 0) settings[text()] = text();
        return settings.dump(-1, ' ', false, json::error_handler_t::replace);
    }

    json value(int depth = 0) {
        // Past depth 3 only the five scalar cases can be drawn, so at most four containers
        // surround a scalar and the recursion ends.
        switch (below(depth > 3 ? 5 : 7)) {
            case 0: return nullptr;
            case 1: return below(2) == 0;
            // Uses all 64 bits of the draw, so negative numbers are as likely as positive ones.
            case 2: return static_cast<std::int64_t>(random_());
            // Far beyond the range of a 64-bit integer, for code that converts a number without
            // checking it.
            case 3: return 1.5e300;
            case 4: return text();
            case 5: {
                json list = json::array();
                for (std::size_t i = below(4); i > 0; --i) list.push_back(value(depth + 1));
                return list;
            }
            default: {
                json object = json::object();
                // Zero to three rounds; a key drawn twice overwrites its earlier value, so the
                // object can end up smaller than the count.
                for (std::size_t i = below(4); i > 0; --i) object[text()] = value(depth + 1);
                return object;
            }
        }
    }

    // A call that reaches the node: well-formed arguments for a node operation.
    std::pair<std::string, std::vector<std::string>> nodeCall() {
        static const std::vector<std::string> addresses = {"0x52908400098527886E0F7030069857D2E4169EE7",
                                                           "4Nd1mBQtrMJVYVfKf2PJy9NZUZdTAsp7D4xWLs4gDB4T"};
        static const std::vector<std::string> hashes = {"0x" + std::string(64, 'a'), std::string(87, '2') + "1"};
        // The address may belong to either chain, whichever one is current, so a mismatch between
        // the two is tested as well.
        const std::string& address = addresses[below(2)];
        switch (below(7)) {
            case 0: return {"doGetBalance", {address}};
            case 1: return {"doGetFee", {}};
            case 2: return {"doCheckNode", {}};
            case 3: return {"doQueryTx", {hashes[below(2)]}};
            case 4: return {"doTransfer", {address, addresses[below(2)], "0.1", "password1"}};
            case 5: return {"doNewAccount", {"password1", text()}};
            // Ethereum comes up half of the time, Solana and Polygon a quarter each.
            default: return {"doChangeNet", {below(2) == 0 ? "Ethereum" : (below(2) == 0 ? "Solana" : "Polygon")}};
        }
    }

    // One request line for a function with paramCount parameters.
    std::string line(int id, const std::string& name, std::size_t paramCount) {
        json args = json::array();
        // Of 20 shapes, 0 adds an argument, 1 drops one when there is one to drop, and 2 keeps the
        // count but allows values that are not strings. The other 17 send the right number of
        // texts.
        const std::size_t shape = below(20);
        std::size_t count = paramCount;
        if (shape == 0) count = paramCount + 1;
        if (shape == 1 && paramCount > 0) count = paramCount - 1;
        for (std::size_t i = 0; i < count; ++i) args.push_back(shape == 2 ? value() : json(text()));
        // The arguments travel as JSON text inside JSON, so they are encoded twice: the list ["0"]
        // is sent as "[\"0\"]". The replace handler makes dump substitute bytes that are not
        // UTF-8, where the default one would throw in the test itself.
        json request = {{"id", id}, {"name", name}, {"args", args.dump(-1, ' ', false, json::error_handler_t::replace)}};
        // Seven draws in 40 damage one field of the request; the rest leave it as built.
        switch (below(40)) {
            case 0: request["args"] = args; break;             // the array itself, not its text
            case 1: request["args"] = value(); break;          // not an argument text at all
            case 2: request.erase("args"); break;
            case 3: request["name"] = value(); break;
            case 4: request["args"] = "[\"\\ud800\"]"; break;  // a lone surrogate
            // The request itself stays flat, as this is a string of 200000 characters; the depth
            // appears only when the host parses the argument text.
            case 5: request["args"] = deep(100000); break;
            // The random value may itself be an integer, so the answer's id has to be compared
            // with the request's and not with the call number.
            case 6: request["id"] = value(); break;
            default: break;
        }
        std::string out = request.dump(-1, ' ', false, json::error_handler_t::replace);
        // Done after the dump, which would have replaced these bytes.
        if (below(60) == 0) out.insert(below(out.size()), "\xff\xfe");  // bytes that are not UTF-8
        // Cut short (never to nothing: the host skips empty lines unanswered).
        if (below(60) == 0) out = out.substr(0, 1 + below(out.size()));
        // Replaces the whole line, earlier damage included, with valid JSON that need not be a
        // request at all.
        if (below(200) == 0) out = value().dump(-1, ' ', false, json::error_handler_t::replace);
        for (char& c : out) {
            if (c == '\n') c = ' ';  // one request per line
        }
        return out;
    }

private:
    std::mt19937_64 random_;
    std::string nodeUrl_;
};

// Everything under home except the wallet's own folder and the host's log.
std::vector<std::string> strayFiles(const fs::path& home) {
    std::vector<std::string> stray;
    // Folders are listed as well as files, so even an empty stray folder is reported.
    for (auto it = fs::recursive_directory_iterator(home); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), home);
        const std::string first = relative.begin()->string();
        if (first == ".mistrova") {
            // Without this the walk would go down into the wallet's folder, where each entry would
            // be tested again.
            it.disable_recursion_pending();
            continue;
        }
        // Only the entry "cwd" itself is passed over; a file inside it has the relative path
        // "cwd/name" and is still reported.
        if (relative == "bridge-stderr.log" || relative == "cwd") continue;
        stray.push_back(relative.string());
    }
    return stray;
}

// SIGPIPE is ignored because writing to a host that has died would otherwise end the test process
// before it could report the seed and the call.
TEST(BridgeFuzz, EveryCallEndsInOneWellFormedAnswerAndTheHostKeepsServing) {
    ::signal(SIGPIPE, SIG_IGN);
    const std::vector<HttpReply> answers = nodeAnswers();
    std::atomic<std::uint64_t> served{0};
    // The reply ignores the request, so any method can get any answer. 7919 shares no factor with
    // the 30 answers, so 30 requests in a row use each one once: requests 0, 1 and 2 get entries
    // 0, 29 and 28. A change in the list's length must keep that property.
    HttpTestServer node([&](const std::string&) { return answers[(served++ * 7919) % answers.size()]; });

    TempDir home;
    fs::create_directories(home.path() / "cwd");
    const std::uint64_t seed = fuzzSeed();
    // Printed before the first request, so the seed is known even if the run is cut off.
    std::printf("bridge fuzz seed %llu (replay: MISTROVA_BRIDGE_FUZZ_SEED=%llu)\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    Generator generate(seed, node.url());
    KillableHost host(home.str(), true);
    // Must come before the random calls, as it points the nodes at the test's server. It also
    // draws from the generator, so it is part of the replayed sequence.
    ASSERT_EQ(host.exchange(json{{"id", 0}, {"name", "doConfig"}, {"args", json::array({generate.configText()}).dump()}}
                                .dump(),
                            kAnswerLimit)["status"],
              0);

    // The same table the program binds its window from, so a newly bound function is fuzzed
    // without a change here.
    const auto functions = boundFunctions();
    const int calls = callCount();
    Clock::duration slowest{};
    std::string slowestCall;
    for (int id = 1; id <= calls; ++id) {
        const BoundFunction& function = functions[generate.below(functions.size())];
        std::string line = generate.line(id, function.name, function.paramCount);
        // A third of the calls give up their random line for a well-formed node operation, since
        // random arguments would seldom get as far as the network.
        if (generate.below(3) == 0) {
            const auto [name, args] = generate.nodeCall();
            line = json{{"id", id}, {"name", name}, {"args", json(args).dump()}}.dump();
        }
        const auto start = Clock::now();
        json answer;
        try {
            answer = host.exchange(line, kAnswerLimit);
        } catch (const std::exception& e) {
            FAIL() << "seed " << seed << ", call " << id << ": " << e.what() << "\n"
                   << line.substr(0, 2000);
        }
        const auto took = Clock::now() - start;
        if (took > slowest) {
            slowest = took;
            slowestCall = line.substr(0, 120);
        }
        // The order matters: the type and the fields are tested before they are read. Any integer
        // status passes, because refusing a bad call is a proper answer.
        ASSERT_TRUE(answer.is_object() && answer.contains("id") && answer.contains("status") &&
                    answer.contains("result") && answer["status"].is_number_integer() &&
                    (answer["result"].is_string() || answer["result"].is_null()))
            << "seed " << seed << ", call " << id << ": " << answer.dump().substr(0, 500) << "\n" << line.substr(0, 2000);
        // A request that parses has its id answered back.
        const json request = json::parse(line, nullptr, false);
        // Parsing without exceptions gives a discarded value for a damaged line, which is no
        // object and so skips the check. A missing id reads as null and skips it too.
        if (request.is_object() && request.contains("name") && request["name"].is_string() &&
            request.value("id", json()).is_number_integer()) {
            EXPECT_EQ(answer["id"], request["id"]) << line.substr(0, 500);
        }
    }
    // An answer to the last random call does not show that the host outlived it; one more plain
    // request does.
    EXPECT_EQ(host.exchange(R"({"id":"last","name":"doGetMsg","args":"[\"0\"]"})", kAnswerLimit)["status"], 0)
        << "the host still serves";
    EXPECT_EQ(strayFiles(home.path()), std::vector<std::string>{}) << "written outside ~/.mistrova";
    EXPECT_TRUE(fs::is_empty(home.path() / "cwd")) << "written into the working folder";
    // The count of node answers shows whether the calls really reached the hostile node, and the
    // slowest call how near the run came to the time limit.
    std::printf("%d calls (seed %llu), %llu node answers; slowest call %.0f ms: %s\n", calls,
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(served.load()),
                std::chrono::duration<double, std::milli>(slowest).count(), slowestCall.c_str());
}

}  // namespace
}  // namespace mistrova::testing
