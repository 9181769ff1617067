#pragma once
// A thin LevelDB wrapper returning std::expected. Opened by the operation
// that needs it and closed (destroyed) before that operation answers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace leveldb { class DB; }

namespace mistrova {

class Db {
public:
    // Opens the database folder, making it when missing (default options);
    // waits a moment for a lock that another opener holds.
    [[nodiscard]] static Result<Db> open(const std::string& path);

    Db(Db&&) noexcept;
    Db& operator=(Db&&) noexcept;
    ~Db();

    // nullopt when the key is missing; an error when the read fails.
    [[nodiscard]] Result<std::optional<std::string>> get(const std::string& key) const;
    [[nodiscard]] Status put(const std::string& key, const std::string& value);
    [[nodiscard]] Status remove(const std::string& key);

    // Walks every record in key order until visit answers false.
    [[nodiscard]] Status forEach(const std::function<bool(const std::string& key,
                                                          const std::string& value)>& visit) const;

    // One atomic batch: every put and delete is written, or none.
    struct Batch {
        std::vector<std::pair<std::string, std::string>> puts;
        std::vector<std::string> removes;
    };
    [[nodiscard]] Status write(const Batch& batch);

private:
    explicit Db(std::unique_ptr<leveldb::DB> db);
    std::unique_ptr<leveldb::DB> db_;
};

}  // namespace mistrova
