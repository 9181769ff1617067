#include "common/dataspace.h"

#include "common/msg.h"

// The note store is not available in this build yet: every operation answers
// "not support" so the page gets a clear failure rather than a silent success.
namespace mistrova {

std::string DoSaveDataSpace(const std::string&, const std::string&, const std::string&) { return GetResult(1, kNotSupport); }
std::string DoChangeDataSpace(const std::string&, const std::string&, const std::string&) { return GetResult(1, kNotSupport); }
std::string DoDeleteDataSpace(const std::string&, const std::string&) { return GetResult(1, kNotSupport); }
std::string DoGetDataSpace(const std::string&) { return GetResult(1, kNotSupport); }
std::string DoCheckDataSpace() { return GetResult(1, kNotSupport); }
std::string DoInitDataSpace(const std::string&) { return GetResult(1, kNotSupport); }
std::string DoGetDataItem(const std::string&, const std::string&) { return GetResult(1, kNotSupport); }
std::string DoChangeSpacePass(const std::string&, const std::string&) { return GetResult(1, kNotSupport); }

}  // namespace mistrova
