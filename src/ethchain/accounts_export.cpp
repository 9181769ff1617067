#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/diagnostics.h"
#include "base/fs.h"
#include "base/hex.h"
#include "base/secure_bytes.h"
#include "common/msg.h"
#include "ethchain/accounts_key.h"
#include "ethchain/eth_chain.h"
#include "ethchain/init.h"

namespace mistrova {
namespace {

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Lowercase digits of the significant bytes only: a scalar whose first byte
// is zero gives 62 digits, which import reads back as the same number.
SecureString scalarHex(const SecureBytes& scalar) {
    const auto span = scalar.span();
    const auto first = std::find_if(span.begin(), span.end(), [](std::uint8_t b) { return b != 0; });
    return SecureString(toHex(std::span(first, span.end())));
}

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

Status writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(errnoText("write export file"));
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// The file is replaced whole: the digits go to a fresh private file that is
// flushed to disk and then renamed over the target, so a shorter key never
// leaves digits of an older, longer one behind and a failed write never
// leaves a half-written key under the target name.
Status finishAndRename(TempFile& temp, const std::string& text, const std::string& target) {
    if (auto written = writeAll(temp.fd, text); !written) return written;
    if (::fsync(temp.fd) != 0) return fail(errnoText("flush export file"));
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) return fail(errnoText("close export file"));
    if (::rename(temp.path.c_str(), target.c_str()) != 0) return fail(errnoText("replace export file"));
    temp.keep = true;
    return {};
}

}  // namespace

std::string EthChain::ExportAccount(const std::string& add, const std::string& pa) {
    auto key = ethchain::getKey(add, pa);
    if (!key) return GetResult(1, key.error().message);
    struct WipeOnExit {
        accounts::Secp256k1PrivateKey& key;
        ~WipeOnExit() { ethchain::zeroKey(key); }
    } wipeOnExit{*key};

    // add is now the exact address text of one of our accounts ("0x" and 40
    // digits), so it cannot lead the path out of the export folder.
    const std::string& dir = ethchain::exportdir();
    if (auto made = makePrivateDir(dir); !made) {
        diag("can not open file in export:" + made.error().message);
        return GetResult(11, made.error().message);
    }
    TempFile temp;
    std::string pattern = dir + "." + add + ".tmpXXXXXX";
    temp.fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600
    if (temp.fd < 0) {
        const std::string err = errnoText("open export file");
        diag("can not open file in export:" + err);
        return GetResult(11, err);
    }
    temp.path = pattern;

    const SecureString hex = scalarHex(key->scalar);
    if (auto done = finishAndRename(temp, hex.str(), dir + add); !done) return GetResult(1, done.error().message);
    return GetResult(0);
}

}  // namespace mistrova
