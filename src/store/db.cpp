#include "store/db.h"

#include <leveldb/db.h>
#include <leveldb/write_batch.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

namespace mistrova {
namespace {

// True when the folder holds records: a table, or a log with anything in
// it. A kill while LevelDB makes a new store can leave its manifest (and a
// temporary file) without the file that names it; such a folder holds no
// record and is made afresh, or every later open would refuse it.
bool holdsRecords(const std::string& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".ldb") || name.ends_with(".sst")) return true;
        if (name.ends_with(".log")) {
            std::error_code sizeError;
            const auto size = entry.file_size(sizeError);
            if (sizeError || size > 0) return true;
        }
    }
    return false;
}

// Every read checks the block checksums: a damaged table is an error, never
// a record with another key or value.
leveldb::ReadOptions checkedReads() {
    leveldb::ReadOptions options;
    options.verify_checksums = true;
    return options;
}

// A write answered as done is on the disk.
leveldb::WriteOptions syncedWrites() {
    leveldb::WriteOptions options;
    options.sync = true;
    return options;
}

// Every call opens the store for its own moment and closes it, so another
// copy of the program (or another call of this one) may hold the lock just
// then. Such a holder lets go within milliseconds: wait for it this long
// rather than fail a read or a write that would succeed a moment later.
constexpr auto kLockWait = std::chrono::milliseconds(1500);
constexpr auto kLockRetryPause = std::chrono::milliseconds(10);

bool lockHeldElsewhere(const leveldb::Status& status) {
    return status.IsIOError() && status.ToString().starts_with("IO error: lock ");
}

}  // namespace

Db::Db(std::unique_ptr<leveldb::DB> db) : db_(std::move(db)) {}
Db::Db(Db&&) noexcept = default;
Db& Db::operator=(Db&&) noexcept = default;
Db::~Db() = default;

Result<Db> Db::open(const std::string& path) {
    leveldb::Options options;
    // A new database only where no record is: in a folder that still holds
    // tables or a log, a missing or damaged CURRENT would otherwise make a
    // fresh, empty database that deletes the old ones as obsolete.
    options.create_if_missing = !holdsRecords(path);
    options.paranoid_checks = true;
    leveldb::DB* raw = nullptr;
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    leveldb::Status status = leveldb::DB::Open(options, path, &raw);
    while (lockHeldElsewhere(status) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(kLockRetryPause);
        status = leveldb::DB::Open(options, path, &raw);
    }
    if (!status.ok()) return fail(status.ToString());
    return Db(std::unique_ptr<leveldb::DB>(raw));
}

Result<std::optional<std::string>> Db::get(const std::string& key) const {
    std::string value;
    leveldb::Status status = db_->Get(checkedReads(), key, &value);
    if (status.IsNotFound()) return std::optional<std::string>();
    if (!status.ok()) return fail(status.ToString());
    return std::optional<std::string>(std::move(value));
}

Status Db::put(const std::string& key, const std::string& value) {
    leveldb::Status status = db_->Put(syncedWrites(), key, value);
    if (!status.ok()) return fail(status.ToString());
    return {};
}

Status Db::remove(const std::string& key) {
    leveldb::Status status = db_->Delete(syncedWrites(), key);
    if (!status.ok()) return fail(status.ToString());
    return {};
}

Status Db::forEach(const std::function<bool(const std::string&, const std::string&)>& visit) const {
    std::unique_ptr<leveldb::Iterator> it(db_->NewIterator(checkedReads()));
    for (it->SeekToFirst(); it->Valid(); it->Next()) {
        if (!visit(it->key().ToString(), it->value().ToString())) break;
    }
    if (!it->status().ok()) return fail(it->status().ToString());
    return {};
}

Status Db::write(const Batch& batch) {
    leveldb::WriteBatch wb;
    for (const auto& [key, value] : batch.puts) wb.Put(key, value);
    for (const auto& key : batch.removes) wb.Delete(key);
    leveldb::Status status = db_->Write(syncedWrites(), &wb);
    if (!status.ok()) return fail(status.ToString());
    return {};
}

}  // namespace mistrova
