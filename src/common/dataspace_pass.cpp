// The password change: every record, the marker included, is decrypted with
// the old password and encrypted with the new one into one batch, written at
// once or not at all, so a failure never leaves the space under two passwords.
#include "common/dataspace.h"
#include "common/dataspace_record.h"
#include "common/msg.h"

namespace mistrova {

namespace {

constexpr std::uint64_t kOk = 0;
constexpr std::uint64_t kFailed = 1;
constexpr std::uint64_t kWriteFailed = 5;

// The whole space re-encrypted, or the first record's error.
Result<Db::Batch> reencryptAll(const Db& db, const std::string& oldpass, const std::string& newpass) {
    Db::Batch batch;
    Status failure;
    auto walked = db.forEach([&](const std::string& key, const std::string& value) {
        auto plain = dataspace::openRecord(value, oldpass);
        if (!plain) {
            failure = fail(plain.error());
            return false;
        }
        auto sealed = dataspace::sealRecord(plain->span(), newpass);
        if (!sealed) {
            failure = fail(sealed.error());
            return false;
        }
        batch.puts.emplace_back(key, std::move(*sealed));
        return true;
    });
    if (!walked) return fail(walked.error());
    if (!failure) return fail(failure.error());
    return batch;
}

}  // namespace

std::string DoChangeSpacePass(const std::string& oldpass, const std::string& newpass) {
    if (auto checked = dataspace::checkDataSpaceAuth(oldpass); !checked) {
        return GetResult(kFailed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(kFailed, db.error().message);
    auto batch = reencryptAll(*db, oldpass, newpass);
    if (!batch) return GetResult(kFailed, batch.error().message);
    if (auto written = db->write(*batch); !written) return GetResult(kWriteFailed, written.error().message);
    return GetResult(kOk);
}

}  // namespace mistrova
