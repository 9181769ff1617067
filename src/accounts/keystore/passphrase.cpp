/*
 * Turns a key into an encrypted file and back, with each write going to a temporary file beside
 * its target. StoreKey runs StageKey, which encrypts the key, writes it and opens the copy again
 * through GetKey, and then CommitStagedKey, which renames the copy over the target. A caller that
 * replaces several files can stage them all before committing the first, so a failure while
 * staging has changed no target.
 */
#include "accounts/keystore/passphrase.h"

#include "base/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "accounts/keystore/key_codec.h"
#include "base/hex.h"
#include "crypto/random.h"

namespace mistrova::accounts::keystore {
namespace {

// Reads errno, so it must run before another system call can overwrite the code.
std::string systemError(const std::string& op, const std::string& path) {
    return op + " " + path + ": " + std::strerror(errno);
}

std::string dirName(const std::string& path) {
    // "/a/b" gives "/a", "/a" gives "/" and "a" gives ".".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p with mode 0700 for every folder it makes.
Status makeDirs(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        // stat succeeded and left no error code, so one is set by hand for systemError to
        // describe.
        errno = ENOTDIR;
        return fail(systemError("mkdir", dir));
    }
    const std::string parent = dirName(dir);
    // The recursion ends at "/" or ".", the two paths that dirName answers unchanged.
    if (parent != dir) {
        if (auto ok = makeDirs(parent); !ok) return ok;
    }
    // EEXIST passes because another process can make the same folder between the stat above and
    // this call.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail(systemError("mkdir", dir));
    return {};
}

std::uint64_t randomNumber() {
    std::uint32_t value = 0;
    crypto::secureRandom(std::span(reinterpret_cast<std::uint8_t*>(&value), sizeof value));
    return value;
}

Status writeAll(int fd, std::string_view content, const std::string& path) {
    while (!content.empty()) {
        // write may take only part of the content: when 300 of 500 bytes go out, the next round
        // offers the remaining 200.
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            // Interrupted before a byte was written, so the same content is offered again.
            if (errno == EINTR) continue;
            return fail(systemError("write", path));
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    // The rename that follows must not expose a file whose bytes are not yet on disk.
    if (::fsync(fd) != 0) return fail(systemError("sync", path));
    return {};
}

std::string verificationFailure(const std::string& tmpPath, const Error& cause) {
    std::string text = "An error was encountered when saving and verifying the keystore file. \n"
                       "This indicates that the keystore is corrupted. \n"
                       "The corrupted file is stored at \n";
    text.append(tmpPath).append("\nPlease file a ticket at:\n\n").append(kIssueTrackerUrl);
    text.append(".The error was : ").append(cause.message);
    return text;
}

}  // namespace

KeyStorePassphrase::KeyStorePassphrase(std::string keysDirPath, std::uint64_t scryptN, std::uint64_t scryptP,
                                       std::shared_ptr<const IChainAdapter> adapter)
    : keysDirPath_(std::move(keysDirPath)), scryptN_(scryptN), scryptP_(scryptP), adapter_(std::move(adapter)) {}

Result<KeyPtr> KeyStorePassphrase::GetKey(std::string_view address, const std::string& path,
                                          std::string_view password) const {
    auto content = readWholeFile(path);
    if (!content) return fail(content.error());
    auto key = DecryptKey(*content, password, *adapter_);
    if (!key) return fail(key.error());
    // A password that opens the file is not enough: a file holding another address's key must not
    // have that key used for this account.
    if (!(*key)->Is(address)) {
        return fail("key content mismatch: have account " + toHex((*key)->GetStringAddress()) + ", want " +
                    toHex(address));
    }
    return key;
}

std::string KeyStorePassphrase::JoinPath(const std::string& fileName) const {
    // An absolute path is kept as it is; with the folder "/keys", the name "a" becomes "/keys/a".
    if (!fileName.empty() && fileName.front() == '/') return fileName;
    return keysDirPath_ + "/" + fileName;
}

Status KeyStorePassphrase::StoreKey(const std::string& path, const Key& key, std::string_view password) const {
    auto tmpPath = StageKey(path, key, password);
    if (!tmpPath) return fail(tmpPath.error());
    return CommitStagedKey(*tmpPath, path);
}

Result<std::string> KeyStorePassphrase::StageKey(const std::string& path, const Key& key,
                                                 std::string_view password) const {
    auto content = EncryptKey(key, password, scryptN_, scryptP_);
    if (!content) return fail(content.error());
    auto tmpPath = writeTemporaryKeyFile(path, *content);
    if (!tmpPath) return fail(tmpPath.error());
    if (!skipKeyFileVerification_) {
        // Reads the copy from disk with the same password, which tests the encryption, the written
        // bytes and the address at the price of a second scrypt run.
        auto check = GetKey(key.GetStringAddress(), *tmpPath, password);
        if (!check) return fail(verificationFailure(*tmpPath, check.error()));
    }
    // From here the caller owns the temporary file and must commit or unlink it.
    return tmpPath;
}

Status KeyStorePassphrase::CommitStagedKey(const std::string& stagedPath, const std::string& path) {
    // Replaces an existing target in one step, so a reader finds either the old file or the new
    // one. This relies on both paths being on one file system, as they are when StageKey made the
    // copy.
    if (::rename(stagedPath.c_str(), path.c_str()) != 0) return fail(systemError("rename", stagedPath));
    // An error from this step comes after the rename, when the new file is already in place.
    return syncParentDir(path);
}

std::string toISO8601(std::chrono::system_clock::time_point when) {
    const auto sinceEpoch = when.time_since_epoch();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count();
    // duration_cast rounds toward zero, so a moment before 1970 leaves a negative remainder. At
    // -0.25 s, seconds is 0 and nanos -250000000; the correction makes them -1 and 750000000.
    if (nanos < 0) {
        nanos += 1'000'000'000;
        seconds -= std::chrono::seconds(1);
    }
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[64];
    // Fixed widths with leading zeros make text order follow time order for four-digit years,
    // which lets file names sort by age.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d-%02d-%02d.%09lldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(nanos));
    return buf;
}

std::string keyFileName(std::string_view address) {
    return "UTC--" + toISO8601(std::chrono::system_clock::now()) + "--" + std::string(address);
}

Result<std::string> writeTemporaryKeyFile(const std::string& targetPath, std::string_view content) {
    const std::string dir = dirName(targetPath);
    if (auto ok = makeDirs(dir); !ok) return fail(ok.error());
    // The same folder as the target, so that the later rename does not cross file systems.
    const std::string prefix = dir + "/." + baseName(targetPath) + ".tmp";
    std::string tmpPath;
    int fd = -1;
    while (fd < 0) {
        tmpPath = prefix + std::to_string(randomNumber());
        // O_EXCL fails on a name that is already taken, even by a symbolic link, and the loop then
        // draws another number. Any other error ends the attempt.
        fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) return fail(systemError("open", tmpPath));
    }
    if (auto ok = writeAll(fd, content, tmpPath); !ok) {
        ::close(fd);
        ::unlink(tmpPath.c_str());
        return fail(ok.error());
    }
    // close can still report a failed write, so the file is dropped instead of being handed on.
    if (::close(fd) != 0) {
        // The message is built before unlink, which may change errno.
        const Error error(systemError("close", tmpPath));
        ::unlink(tmpPath.c_str());
        return fail(error);
    }
    return tmpPath;
}

Result<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("open " + path + ": " + std::strerror(errno));
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets a failure flag on out, not the bad flag on in, so it comes back as empty
    // text and not as an error.
    if (in.bad()) return fail("read " + path + ": " + std::strerror(errno));
    return out.str();
}

}  // namespace mistrova::accounts::keystore
