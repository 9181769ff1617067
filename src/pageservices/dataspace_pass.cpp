// The password change: every record, the marker included, is decrypted with
// the old password and encrypted with the new one into one batch, written at
// once or not at all, so a failure never leaves the space under two passwords.
//
// Each record costs two derivations of about a second, so the records are
// shared out between two threads, one per core (two scrypt tables at most,
// the pool's limit). The answer is the same as one walk in key order: the
// first failing record in key order is the one reported.
#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "common/dataspace_record.h"
#include "common/msg.h"
#include "pageservices/dataspace.h"

namespace mistrova {

namespace {

// Threads that re-encrypt at once: the machine's two cores.
constexpr std::size_t kWorkers = 2;

struct Record {
    std::string key;
    std::string value;  // the stored CryptoJSON text: no secret in it
    std::optional<Result<std::string>> sealed;  // the new text, or this record's error
};

// One record under the new password; the plain bytes are wiped on every way out.
Result<std::string> reencrypt(const std::string& value, const std::string& oldpass, const std::string& newpass) {
    try {
        auto plain = dataspace::openRecord(value, oldpass);
        if (!plain) return fail(plain.error());
        return dataspace::sealRecord(plain->span(), newpass);
    } catch (const std::exception& e) {  // memory running out on a helper thread must not end the program
        return fail(e.what());
    }
}

// Takes records in key order until none is left or one has failed. Every
// record before a failed one has been taken by then and is finished before
// the workers stop, so the first failure in key order is always among the results.
void work(std::vector<Record>& records, std::atomic<std::size_t>& next, std::atomic<bool>& failed,
          const std::string& oldpass, const std::string& newpass) {
    while (!failed.load()) {
        const std::size_t i = next.fetch_add(1);
        if (i >= records.size()) return;
        Result<std::string> sealed = reencrypt(records[i].value, oldpass, newpass);
        if (!sealed) failed = true;
        records[i].sealed = std::move(sealed);
    }
}

// The whole space re-encrypted, or the first record's error.
Result<Db::Batch> reencryptAll(const Db& db, const std::string& oldpass, const std::string& newpass) {
    std::vector<Record> records;
    auto walked = db.forEach([&](const std::string& key, const std::string& value) {
        records.push_back(Record{key, value, std::nullopt});
        return true;
    });
    if (!walked) return fail(walked.error());

    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < kWorkers && t < records.size(); ++t) {
        try {
            helpers.emplace_back(work, std::ref(records), std::ref(next), std::ref(failed), std::cref(oldpass),
                                 std::cref(newpass));
        } catch (const std::system_error&) {
            break;  // no thread to spare: this one does all the records
        }
    }
    work(records, next, failed, oldpass, newpass);
    for (std::thread& helper : helpers) helper.join();

    Db::Batch batch;
    for (Record& record : records) {
        if (!record.sealed) return fail("password change: a record was not re-encrypted");
        if (!*record.sealed) return fail(record.sealed->error());
        batch.puts.emplace_back(std::move(record.key), std::move(**record.sealed));
    }
    return batch;
}

}  // namespace

std::string DoChangeSpacePass(const std::string& oldpass, const std::string& newpass) {
    if (auto checked = dataspace::checkDataSpaceAuth(oldpass); !checked) {
        return GetResult(MsgCode::Failed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(MsgCode::Failed, db.error().message);
    auto batch = reencryptAll(*db, oldpass, newpass);
    if (!batch) return GetResult(MsgCode::Failed, batch.error().message);
    if (auto written = db->write(*batch); !written) {
        return GetResult(MsgCode::DatabaseWriteFailed, written.error().message);
    }
    return GetResult(MsgCode::Success);
}

}  // namespace mistrova
