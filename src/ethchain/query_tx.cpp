// Looking a transaction up with its receipt.
#include <algorithm>
#include <vector>

#include "base/hex.h"
#include "common/config.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"
#include "ethchain/tx_info.h"

namespace mistrova {
namespace {

// A character outside the three ranges gives -1, which the caller can tell from the digit 0.
int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lenient 32-byte hash text: optional 0x, odd length padded, decoding stops
// at the first foreign pair, the right-most 32 bytes kept, left-padded.
crypto::Hash32 parseHashLenient(std::string_view text) {
    if (hasHexPrefix(text)) text.remove_prefix(2);
    // A leading zero completes an odd text to whole bytes: "0xabc" becomes "0abc", is decoded as
    // 0a bc and ends up as the last two bytes of the hash, after 30 zeros.
    std::string digits = text.size() % 2 == 1 ? "0" + std::string(text) : std::string(text);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        int hi = nibble(digits[i]);
        int lo = nibble(digits[i + 1]);
        // Bytes decoded before the foreign pair are kept. The test has to come before the shift,
        // which expects a hi of 0 to 15.
        if (hi < 0 || lo < 0) break;
        bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    crypto::Hash32 out{};
    std::size_t take = std::min(bytes.size(), out.size());
    std::copy(bytes.end() - static_cast<std::ptrdiff_t>(take), bytes.end(),
              out.end() - static_cast<std::ptrdiff_t>(take));
    return out;
}

}  // namespace

std::string EthChain::QueryTx(const std::string& hs) {
    const crypto::Hash32 hash = parseHashLenient(hs);
    auto client = GetEthConnection();
    if (!client) return GetResult(12);
    ethchain::EthNode node(client);
    // One deadline covers both lookups, so the receipt gets only the time the first one left.
    const auto deadline = ethchain::Deadline::after(G_Timeout);
    auto tx = node.transactionByHash(hash, deadline);
    if (!tx) return tx.error().message;
    std::optional<nlohmann::json> receipt;
    // A failed receipt lookup is not an error: receipt stays empty and the transaction is answered
    // without it.
    if (auto found = node.transactionReceipt(hash, deadline)) receipt = std::move(*found);
    return dumpJson(ethchain::txinfo(*tx, receipt));
}

}  // namespace mistrova
