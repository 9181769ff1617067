#include "rpc/json_rpc_client.h"

#include <curl/curl.h>

#include "base/guarded_json.h"

namespace mistrova {
namespace {

// What one answer may bring: a node that sends more is refused instead of
// filling memory. The largest answers we ask for (a transaction with its
// input data, a receipt with its logs, token account lists) stay far below.
constexpr std::size_t kMaxAnswerBytes = 8 * 1024 * 1024;
// Deeper nesting than any of our methods answers with; a deeper body could
// exhaust the stack in the recursive parse, copy or dump of the value.
constexpr std::size_t kMaxAnswerDepth = kMaxGuardedJsonDepth;

struct Body {
    std::string text;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<Body*>(target);
    if (body->text.size() + size * count > kMaxAnswerBytes) {
        body->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    body->text.append(data, size * count);
    return size * count;
}

// Asked by curl about once a second while a request waits, and more often
// while data flows: a non-zero answer ends the transfer.
int abandonWhenAsked(void* abandoned, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abandoned)->load() ? 1 : 0;
}

void initCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

Result<std::shared_ptr<JsonRpcClient>> JsonRpcClient::make(const std::string& url) {
    if (!startsWith(url, "http://") && !startsWith(url, "https://")) {
        return fail("no known transport for URL scheme \"" + url.substr(0, url.find(':')) + "\"");
    }
    if (url.find_first_of(" \t\r\n") != std::string::npos) {
        return fail("invalid URL \"" + url + "\"");
    }
    initCurlOnce();
    return std::shared_ptr<JsonRpcClient>(new JsonRpcClient(url));
}

JsonRpcClient::JsonRpcClient(std::string url) : url_(std::move(url)), curl_(curl_easy_init()) {}

JsonRpcClient::~JsonRpcClient() {
    if (curl_ != nullptr) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

void JsonRpcClient::abandonAll() { abandoned_.store(true); }

Result<std::string> JsonRpcClient::post(const std::string& body, std::chrono::milliseconds timeout) {
    CURL* curl = static_cast<CURL*>(curl_);
    if (curl == nullptr) return fail("cannot create HTTP client");
    if (abandoned_.load()) return fail("Post \"" + url_ + "\": the program is closing");
    Body response;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abandonWhenAsked);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abandoned_);
    // Only the two schemes a node speaks; no redirect to another host or scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);

    if (response.tooLarge) {
        return fail("Post \"" + url_ + "\": the node's answer exceeds " + std::to_string(kMaxAnswerBytes >> 20) +
                    " MiB");
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        return fail("Post \"" + url_ + "\": context deadline exceeded");
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) return fail("Post \"" + url_ + "\": the program is closing");
    if (code != CURLE_OK) return fail("Post \"" + url_ + "\": " + curl_easy_strerror(code));
    if (status < 200 || status >= 300) {
        // A JSON-RPC error body still carries the node's own message.
        if (!response.text.empty() && response.text.front() == '{') return std::move(response.text);
        return fail(std::to_string(status) + " " + response.text.substr(0, 200));
    }
    return std::move(response.text);
}

Result<nlohmann::json> JsonRpcClient::call(const std::string& method, const nlohmann::json& params,
                                           std::chrono::milliseconds timeout) {
    std::lock_guard lock(mutex_);
    const long id = nextId_++;
    nlohmann::json request = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method},
                              {"params", params.is_null() ? nlohmann::json::array() : params}};
    auto body = post(request.dump(), timeout);
    if (!body) return fail(body.error());

    if (!jsonNestingWithin(*body, kMaxAnswerDepth)) return fail("invalid JSON-RPC response: nested too deeply");
    nlohmann::json answer = nlohmann::json::parse(*body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) return fail("invalid JSON-RPC response");
    // An answer to another request (a stale one on a reused connection) is not ours.
    if (auto answered = answer.find("id"); answered != answer.end() && !answered->is_null() && *answered != id) {
        return fail("invalid JSON-RPC response: id mismatch");
    }
    if (auto err = answer.find("error"); err != answer.end() && !err->is_null()) {
        if (err->is_object() && err->contains("message") && (*err)["message"].is_string()) {
            return fail((*err)["message"].get<std::string>());
        }
        return fail(err->dump());
    }
    auto result = answer.find("result");
    if (result == answer.end()) return fail("invalid JSON-RPC response: no result");
    return *result;
}

}  // namespace mistrova
