/*
 * Replaces a file whole: the text goes to a temporary file in the target's folder, which is then
 * renamed over the target. writeWholeFile makes the folder and the temporary file, finishAndRename
 * fills, flushes, closes and renames it, and TempFile cleans up when the rename was not reached.
 */
#include "common/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/diagnostics.h"
#include "base/fs.h"
#include "common/msg.h"

namespace mistrova {
namespace {

// Reads errno, so call it before anything else can change that value.
std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// A temporary file beside the target, made exclusively with mode 0600.
struct TempFile {
    std::string path;
    int fd = -1;
    bool keep = false;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!keep && !path.empty()) ::unlink(path.c_str());
    }
};

Status writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(errnoText("write export file"));
        // write may take fewer bytes than asked: if 60 of 100 go out, the next round sends the
        // remaining 40 from offset 60.
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Status finishAndRename(TempFile& temp, std::string_view text, const std::string& target) {
    if (auto written = writeAll(temp.fd, text); !written) return written;
    if (::fsync(temp.fd) != 0) return fail(errnoText("flush export file"));
    const int fd = temp.fd;
    // Given up before close, so that a failing close is not repeated by the destructor on a number
    // another thread may have been handed meanwhile.
    temp.fd = -1;
    if (::close(fd) != 0) return fail(errnoText("close export file"));
    if (::rename(temp.path.c_str(), target.c_str()) != 0) return fail(errnoText("replace export file"));
    // The temporary name is gone after the rename, so the destructor has nothing to unlink.
    temp.keep = true;
    // So that a power cut right after the answer cannot undo the rename.
    return syncParentDir(target);
}

}  // namespace

std::expected<void, ExportFailure> writeWholeFile(const std::string& dir, const std::string& name,
                                                  std::string_view text) {
    if (auto made = makePrivateDir(dir); !made) {
        diag("can not open file in export:" + made.error().message);
        return std::unexpected(ExportFailure{MsgCode::ExportFileOpenFailed, made.error().message});
    }
    TempFile temp;
    // dir must end in "/", since nothing is put between it and the name. mkostemp replaces the six
    // X in place, hence the mutable string.
    std::string pattern = dir + "." + name + ".tmpXXXXXX";
    temp.fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600
    if (temp.fd < 0) {
        const std::string err = errnoText("open export file");
        diag("can not open file in export:" + err);
        return std::unexpected(ExportFailure{MsgCode::ExportFileOpenFailed, err});
    }
    // Set only once the file exists, so a failed mkostemp leaves nothing to unlink.
    temp.path = pattern;
    if (auto done = finishAndRename(temp, text, dir + name); !done) {
        return std::unexpected(ExportFailure{MsgCode::Failed, done.error().message});
    }
    return {};
}

std::string writeExportFile(const std::string& dir, const std::string& name, const SecureString& text) {
    auto written = writeWholeFile(dir, name, text.str());
    if (!written) return GetResult(written.error().code, written.error().detail);
    return GetResult(MsgCode::Success);
}

}  // namespace mistrova
