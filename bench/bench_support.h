#pragma once
// Helpers shared by the benchmarks: the cold state of the scrypt table pool,
// a scratch folder, and the ratios each run prints at its end.
#include <filesystem>
#include <string>

namespace mistrova::bench {

// Unmaps every idle scrypt table now, so the next derivation maps and faults
// a fresh one (what a derivation meets after the wallet has been idle).
void dropIdleScryptTables();

// A fresh folder under the system's temporary folder, removed with its contents.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace mistrova::bench
