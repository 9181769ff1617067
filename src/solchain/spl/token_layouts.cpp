/*
 * Decodes raw mint and token account bytes into structs and refuses data that does not fit the
 * layout. Both decoders check size and kind first, then walk the record with a cursor that has no
 * bounds checks of its own, so that check must come first and the reads must follow the stored
 * field order. Extensions behind a Token-2022 type byte are accepted but not read.
 */
#include "solchain/spl/token_layouts.h"

#include <algorithm>
#include <string>

namespace mistrova::solchain::spl {
namespace {

// Token-2022: the account-type byte after the base record, and its values.
constexpr std::size_t kAccountTypeOffset = kTokenAccountSize;
constexpr std::uint8_t kAccountTypeMint = 1;
constexpr std::uint8_t kAccountTypeAccount = 2;

// Reads fields in order from a buffer whose size was checked beforehand.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, std::string what) : data_(data), what_(std::move(what)) {}

    std::uint64_t u64() { return little(8); }
    std::uint8_t u8() { return data_[pos_++]; }
    tx::PublicKey key() {
        tx::PublicKey key{};
        std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_), key.size(), key.begin());
        pos_ += key.size();
        return key;
    }
    // A u32 tag (0 none, 1 some) before a value that is there either way.
    Result<bool> optionTag(const char* field) {
        const std::uint64_t tag = little(4);
        if (tag > 1) return fail(what_ + ": the " + field + " option tag is " + std::to_string(tag));
        return tag == 1;
    }
    Result<std::optional<tx::PublicKey>> optionalKey(const char* field) {
        auto present = optionTag(field);
        if (!present) return fail(present.error());
        // The 32 key bytes are consumed even when the tag is 0, since the slot is there either
        // way; returning earlier would shift each later field.
        tx::PublicKey value = key();
        if (!*present) return std::optional<tx::PublicKey>();
        return std::optional<tx::PublicKey>(value);
    }

private:
    std::uint64_t little(int bytes) {
        std::uint64_t value = 0;
        // Widened before the shift: a promoted byte is only an int, too narrow for shifts of up to
        // 56 bits.
        for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return value;
    }

    // A view, not a copy: the caller's buffer must outlive the reader.
    std::span<const std::uint8_t> data_;
    std::string what_;
    std::size_t pos_ = 0;
};

// The base record's size is exact, or the data is a Token-2022 record of
// that kind with extensions after it.
Status checkSize(std::span<const std::uint8_t> data, std::size_t base, std::uint8_t accountType,
                 const std::string& what) {
    if (data.size() == base) return {};
    const std::string sizes = what + ": " + std::to_string(data.size()) + " bytes, " + std::to_string(base) +
                              " expected";
    // The type byte exists only from 166 bytes on, so this keeps the index below in range. It also
    // stops a plain 165-byte token account offered as a mint.
    if (data.size() <= kAccountTypeOffset) return fail(sizes);
    if (data[kAccountTypeOffset] != accountType) {
        return fail(sizes + " (or a longer record of account type " + std::to_string(accountType) + ", not " +
                    std::to_string(data[kAccountTypeOffset]) + ")");
    }
    // Token-2022 pads a mint with zeros up to the account-type byte.
    const auto padding = data.subspan(base, kAccountTypeOffset - base);
    // For a mint this covers the 83 bytes from 82 to 164; for a token account the span is empty
    // and the test passes.
    if (!std::all_of(padding.begin(), padding.end(), [](std::uint8_t b) { return b == 0; })) {
        return fail(what + ": the padding after the record is not zero");
    }
    return {};
}

}  // namespace

Result<Mint> decodeMint(std::span<const std::uint8_t> data) {
    const std::string what = "invalid mint data";
    if (auto sized = checkSize(data, kMintSize, kAccountTypeMint, what); !sized) return fail(sized.error());
    // The reads below add up to the record: 36 + 8 + 1 + 1 + 36 = 82 bytes, an optional key being
    // a 4-byte tag and 32 bytes.
    Reader in(data, what);
    Mint mint;
    auto authority = in.optionalKey("mint authority");
    if (!authority) return fail(authority.error());
    mint.mintAuthority = *authority;
    mint.supply = in.u64();
    mint.decimals = in.u8();
    const std::uint8_t initialized = in.u8();
    if (initialized > 1) return fail(what + ": the initialised flag is " + std::to_string(initialized));
    mint.isInitialized = initialized == 1;
    auto freeze = in.optionalKey("freeze authority");
    if (!freeze) return fail(freeze.error());
    mint.freezeAuthority = *freeze;
    return mint;
}

Result<TokenAccount> decodeTokenAccount(std::span<const std::uint8_t> data) {
    const std::string what = "invalid token account data";
    if (auto sized = checkSize(data, kTokenAccountSize, kAccountTypeAccount, what); !sized) {
        return fail(sized.error());
    }
    // Here the sum is 32 + 32 + 8 + 36 + 1 + 12 + 8 + 36 = 165, the native amount being a 4-byte
    // tag and 8 bytes.
    Reader in(data, what);
    TokenAccount account;
    account.mint = in.key();
    account.owner = in.key();
    account.amount = in.u64();
    auto delegate = in.optionalKey("delegate");
    if (!delegate) return fail(delegate.error());
    account.delegate = *delegate;
    const std::uint8_t state = in.u8();
    // Checked before the cast, so the enum never holds a value without a name.
    if (state > static_cast<std::uint8_t>(AccountState::Frozen)) {
        return fail(what + ": the account state is " + std::to_string(state));
    }
    account.state = static_cast<AccountState>(state);
    auto native = in.optionTag("native amount");
    if (!native) return fail(native.error());
    // Read even when the tag is 0, to keep the cursor in step. A reserve of 0 with tag 1 is still
    // stored, so test for presence, not for a nonzero amount.
    const std::uint64_t reserve = in.u64();
    if (*native) account.nativeReserve = reserve;
    account.delegatedAmount = in.u64();
    auto close = in.optionalKey("close authority");
    if (!close) return fail(close.error());
    account.closeAuthority = *close;
    return account;
}

}  // namespace mistrova::solchain::spl
