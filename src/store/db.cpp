#include "store/db.h"

#include <leveldb/db.h>
#include <leveldb/write_batch.h>

namespace mistrova {

Db::Db(std::unique_ptr<leveldb::DB> db) : db_(std::move(db)) {}
Db::Db(Db&&) noexcept = default;
Db& Db::operator=(Db&&) noexcept = default;
Db::~Db() = default;

Result<Db> Db::open(const std::string& path) {
    leveldb::Options options;
    options.create_if_missing = true;
    leveldb::DB* raw = nullptr;
    leveldb::Status status = leveldb::DB::Open(options, path, &raw);
    if (!status.ok()) return fail(status.ToString());
    return Db(std::unique_ptr<leveldb::DB>(raw));
}

Result<std::optional<std::string>> Db::get(const std::string& key) const {
    std::string value;
    leveldb::Status status = db_->Get(leveldb::ReadOptions(), key, &value);
    if (status.IsNotFound()) return std::optional<std::string>();
    if (!status.ok()) return fail(status.ToString());
    return std::optional<std::string>(std::move(value));
}

Status Db::put(const std::string& key, const std::string& value) {
    leveldb::Status status = db_->Put(leveldb::WriteOptions(), key, value);
    if (!status.ok()) return fail(status.ToString());
    return {};
}

Status Db::remove(const std::string& key) {
    leveldb::Status status = db_->Delete(leveldb::WriteOptions(), key);
    if (!status.ok()) return fail(status.ToString());
    return {};
}

Status Db::forEach(const std::function<bool(const std::string&, const std::string&)>& visit) const {
    std::unique_ptr<leveldb::Iterator> it(db_->NewIterator(leveldb::ReadOptions()));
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
    leveldb::WriteOptions options;
    options.sync = true;
    leveldb::Status status = db_->Write(options, &wb);
    if (!status.ok()) return fail(status.ToString());
    return {};
}

}  // namespace mistrova
