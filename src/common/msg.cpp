#include "common/msg.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "common/config.h"
#include "common/json_text.h"
#include "common/msg_catalogue.h"

namespace mistrova {

std::map<std::string, std::map<std::uint64_t, std::string>> G_Msg;

namespace {

std::string text(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The text of code in the current language, or an empty text.
std::string lookup(std::uint64_t code) {
    auto language = G_Msg.find(currentLanguage());
    if (language == G_Msg.end()) return "";
    auto entry = language->second.find(code);
    return entry == language->second.end() ? std::string() : entry->second;
}

std::string envelope(std::uint64_t code, const std::string& msg) {
    nlohmann::ordered_json result;
    result["Code"] = code;
    result["Msg"] = msg;
    return dumpJson(result);
}

}  // namespace

void InitMsg() {
    for (const CatalogueEntry& e : kCatalogue) G_Msg["zh-CN"][e.code] = text(e.zhCN);
    for (const CatalogueEntry& e : kCatalogue) G_Msg["en"][e.code] = text(e.en);
    for (const CatalogueEntry& e : kCatalogue) G_Msg["zh-TW"][e.code] = text(e.zhTW);
}

std::string currentLanguage() {
    auto it = G_Config.find("language");
    if (it == G_Config.end() || it->second.empty()) return "zh-CN";
    return it->second;
}

// A code the catalogue lacks (only a cast can make one) reads "null".
std::string GetResult(MsgCode code, const std::string& addMsg) {
    std::string msg = lookup(codeNumber(code));
    if (msg.empty()) msg = "null";
    if (!addMsg.empty()) msg += ":" + addMsg;
    return envelope(codeNumber(code), msg);
}

std::string DataResult(const std::string& data) { return envelope(codeNumber(MsgCode::Success), data); }

std::string RawResult(MsgCode code, const std::string& msg) { return envelope(codeNumber(code), msg); }

std::string GetMsg(const std::string& code) {
    // An optional sign, then base-10 digits filling the whole text; anything
    // else counts as 0. A negative number finds no text.
    std::string_view digits = code;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    std::uint64_t number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    bool whole = !digits.empty() && ec == std::errc() && end == digits.data() + digits.size();
    std::string msg;
    if (!whole) {
        // Out of range of a 64-bit integer counts as not a number, like any other text.
        msg = lookup(codeNumber(MsgCode::Success));
    } else if (!(negative && number != 0)) {
        msg = lookup(number);
    }
    return msg.empty() ? "null" : msg;
}

std::string GetMsgByCode(MsgCode code) { return lookup(codeNumber(code)); }

}  // namespace mistrova
