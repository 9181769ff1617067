/*
 * Reads contract files from the folder named by the contractDir setting and prepares what a
 * contract call needs from them. A requested name is first matched against the built-in ABI texts
 * the caller allows, then looked up as a plain file in that folder, with its kind and size checked
 * before its content is read. The resulting text is either wrapped as an answer or parsed into an
 * ABI; argument lists arrive separately as JSON arrays of texts.
 */
#include "common/contracts/contract_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/guarded_json.h"
#include "common/builtin_abi.h"
#include "common/config.h"
#include "common/files.h"
#include "common/json_text.h"
#include "common/msg.h"

namespace mistrova::contracts {
namespace {

// With no "/" and no leading ".", a name cannot climb out of the folder: "../x" and ".." both
// fail. A NUL is refused because c_str() would end the path there and open another name than the
// one given.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

Result<std::string> readCapped(const std::string& path) {
    // Without O_NONBLOCK, opening a pipe that has no writer waits for one,
    // and with it every later call of the page; a plain file ignores the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(systemError("open", path));
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("read " + path + ": not a plain file");
    }
    // Checked before the buffer is allocated, as the buffer takes its size from st_size.
    if (static_cast<std::uint64_t>(st.st_size) > kMaxContractFile) {
        ::close(fd);
        return fail("read " + path + ": file too large");
    }
    std::string content(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Built before close, which may overwrite errno.
            const std::string error = systemError("read", path);
            ::close(fd);
            return fail(error);
        }
        if (n == 0) break;  // the file shrank while we read it
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    content.resize(done);
    return content;
}

}  // namespace

Result<std::string> readContractFile(const std::string& file) {
    if (!isPlainFileName(file)) return fail("not a file of the contract folder: " + file.substr(0, 200));
    const std::string folder = configValue("contractDir");
    if (folder.empty()) return fail("the contract folder is not set");
    return readCapped(folder + "/" + file);
}

Result<std::string> loadAbiText(const std::string& file, std::initializer_list<const char*> builtins) {
    // A built-in name missing from the caller's list, or whose table entry is absent or empty,
    // falls through to a file of that name in the folder.
    for (const char* name : builtins) {
        if (file != name) continue;
        auto it = G_Abis.find(file);
        if (it != G_Abis.end() && !it->second.empty()) return it->second;
    }
    return readContractFile(file);
}

std::string loadAbiAnswer(const std::string& file, std::initializer_list<const char*> builtins) {
    auto text = loadAbiText(file, builtins);
    if (!text) return GetResult(MsgCode::FileOpenError, text.error().message);
    return DataResult(*text);
}

// GetConfig is called for its side effect: it merges the stored settings into G_Config, so
// configValue then sees the folder last saved.
std::string contractFilesAnswer(const std::string& suffix, bool emptyAsText) {
    (void)GetConfig(R"(["contractDir"])");
    const std::string folder = configValue("contractDir");
    if (folder.empty()) return GetResult(MsgCode::ContractDirNotConfigured);
    auto names = GetFilesName(folder, suffix);
    if (!names) return GetResult(MsgCode::FileOpenError, names.error().message);
    if (names->empty()) return DataResult(emptyAsText ? "" : "null");
    return DataResult(dumpJson(nlohmann::json(*names)));
}

Outcome<abi::ContractAbi> loadContractAbi(const std::string& file, std::initializer_list<const char*> builtins) {
    auto text = loadAbiText(file, builtins);
    if (!text) return refuse(MsgCode::AbiFileParseFailed);
    auto abi = abi::parseContractAbi(*text);
    if (!abi) return refuse(MsgCode::AbiFileParseFailed, abi.error().message);
    return std::move(*abi);
}

// One item that is not a text refuses the whole list: ["1","2"] gives two texts, ["1",2] gives
// nullopt. An empty array gives an empty vector, which is not a failure.
std::optional<std::vector<std::string>> argumentTexts(const std::string& param) {
    auto parsed = parseGuardedJson(param);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(parsed->size());
    for (const nlohmann::json& item : *parsed) {
        if (!item.is_string()) return std::nullopt;
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

}  // namespace mistrova::contracts
