#pragma once
// The answer envelope and the message catalogue in three languages.
#include <cstdint>
#include <map>
#include <string>

#include "common/msg_code.h"

namespace mistrova {

// language code -> message code -> text
// Threads: filled at start-up, before the call worker starts; read-only after
// that, so any thread may read it.
extern std::map<std::string, std::map<std::uint64_t, std::string>> G_Msg;

void InitMsg();

// The setting "language", or "zh-CN" when it is missing or empty.
[[nodiscard]] std::string currentLanguage();

// {"Code":code,"Msg":text[":"addMsg]} in the current language.
[[nodiscard]] std::string GetResult(MsgCode code, const std::string& addMsg = "");
// A Success envelope whose Msg is the data itself.
[[nodiscard]] std::string DataResult(const std::string& data);
// An envelope whose Msg is a failure's own text, with no catalogue text in front.
[[nodiscard]] std::string RawResult(MsgCode code, const std::string& msg);
// The bare text of a code written in decimal; non-numbers count as 0.
[[nodiscard]] std::string GetMsg(const std::string& code);
// The bare text of a code.
[[nodiscard]] std::string GetMsgByCode(MsgCode code);

// The detail of chain operations that are not available on a chain.
inline constexpr const char* kNotSupport = "not support";

}  // namespace mistrova
