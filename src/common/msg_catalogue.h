/*
 * Declares the table of texts from which InitMsg fills G_Msg.
 */
#pragma once
#include <array>
#include <cstdint>

namespace mistrova {

// Matches the MsgCode values: 0 to 60 and 70 to 77, so 61 + 8.
inline constexpr std::size_t kMessageCount = 69;

struct CatalogueEntry {
    std::uint64_t code;
    const char8_t* en;
    const char8_t* zhCN;
    const char8_t* zhTW;
};

extern const std::array<CatalogueEntry, kMessageCount> kCatalogue;

}  // namespace mistrova
