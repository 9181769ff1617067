#pragma once
// Hierarchical derivation paths such as m/44'/60'/0'/0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace mistrova::accounts {

inline constexpr std::uint32_t kHardenedBit = 0x80000000u;

struct DerivationPath {
    std::vector<std::uint32_t> components;

    // "m" then "/n" per component, with "'" after a hardened one.
    [[nodiscard]] std::string String() const;
    bool operator==(const DerivationPath&) const = default;
};

// m/44'/60'/0'/0
[[nodiscard]] DerivationPath DefaultRootDerivationPath();

// An absolute path starts with "m"; a relative one is appended to the
// default root. Components take decimal, 0x, 0o/leading 0 and 0b forms with
// underscores between digits.
[[nodiscard]] Result<DerivationPath> ParseDerivationPath(std::string_view text);

[[nodiscard]] std::string derivationPathToJson(const DerivationPath& path);
[[nodiscard]] Result<DerivationPath> derivationPathFromJson(std::string_view json);

}  // namespace mistrova::accounts
