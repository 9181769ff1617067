/*
 * Turns instructions that name accounts by key into a message that names them by one-byte index,
 * and that message into bytes. compileLegacyMessage first gathers a role for every key and sorts
 * the keys into groups; only then does it translate the instructions, since an index is known only
 * once the order is final. serializeMessage checks its input again, so a message built or changed
 * by other means meets the same limits.
 */
#include "solchain/tx/message.h"

#include <algorithm>
#include <limits>

#include "solchain/tx/compact_u16.h"

namespace mistrova::solchain::tx {
namespace {

struct KeyRole {
    PublicKey key{};
    bool isSigner = false;
    bool isWritable = false;
};

// Keys in the order they first appear, each with the strongest role it is given.
class KeyRoles {
public:
    // A key seen for the first time starts as a read-only non-signer, and a program id stays so
    // unless an account entry raises it. The reference points into the vector, so use it before
    // another key is added.
    KeyRole& at(const PublicKey& key) {
        auto found = std::find_if(roles_.begin(), roles_.end(), [&](const KeyRole& r) { return r.key == key; });
        if (found != roles_.end()) return *found;
        roles_.push_back(KeyRole{key});
        return roles_.back();
    }
    void add(const PublicKey& key, bool isSigner, bool isWritable) {
        KeyRole& role = at(key);
        // Roles only rise: a key that signs in one instruction and is written in another ends as a
        // writable signer.
        role.isSigner = role.isSigner || isSigner;
        role.isWritable = role.isWritable || isWritable;
    }
    // Signers that write (the fee payer, added first, leads them), signers
    // that read, then the same two for non-signers.
    [[nodiscard]] std::vector<KeyRole> ordered() const {
        // One pass per group keeps the order of first appearance inside it. The header holds only
        // counts, so a key's role is read from its position alone.
        std::vector<KeyRole> out;
        for (bool signer : {true, false}) {
            for (bool writable : {true, false}) {
                for (const KeyRole& r : roles_) {
                    if (r.isSigner == signer && r.isWritable == writable) out.push_back(r);
                }
            }
        }
        return out;
    }

private:
    std::vector<KeyRole> roles_;
};

// The key must be in the list, as every key gathered by compileLegacyMessage is. With at most 256
// keys the highest index, 255, still fits the cast.
std::uint8_t indexOf(const std::vector<PublicKey>& keys, const PublicKey& key) {
    return static_cast<std::uint8_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

constexpr std::size_t kMaxKeys = 256;  // indexes are one byte
// Larger sizes would be cut by the casts to 16 bits and misstate how much follows, so they are
// refused first.
constexpr std::size_t kMaxCompact = std::numeric_limits<std::uint16_t>::max();

}  // namespace

Result<Message> compileLegacyMessage(const PublicKey& feePayer, std::span<const Instruction> instructions,
                                     const Hash& recentBlockhash) {
    KeyRoles roles;
    // Added before any instruction so that it takes index 0; later entries cannot lower its role.
    roles.add(feePayer, true, true);
    for (const Instruction& ix : instructions) {
        // The program first, then its accounts: the order the published
        // message compiler uses, so both give the same bytes.
        roles.at(ix.programId);
        for (const AccountMeta& meta : ix.accounts) roles.add(meta.pubkey, meta.isSigner, meta.isWritable);
    }
    const std::vector<KeyRole> ordered = roles.ordered();
    if (ordered.size() > kMaxKeys) {
        return fail("too many account keys: " + std::to_string(ordered.size()) + ", at most 256");
    }

    Message message;
    message.recentBlockhash = recentBlockhash;
    // A payer, one writable non-signer and one program give the counts 1, 0, 1: the program is the
    // read-only unsigned key.
    for (const KeyRole& r : ordered) {
        message.accountKeys.push_back(r.key);
        if (r.isSigner) ++message.header.numRequiredSignatures;
        if (r.isSigner && !r.isWritable) ++message.header.numReadonlySignedAccounts;
        if (!r.isSigner && !r.isWritable) ++message.header.numReadonlyUnsignedAccounts;
    }
    for (const Instruction& ix : instructions) {
        CompiledInstruction compiled;
        compiled.programIdIndex = indexOf(message.accountKeys, ix.programId);
        for (const AccountMeta& meta : ix.accounts) compiled.accounts.push_back(indexOf(message.accountKeys, meta.pubkey));
        compiled.data = ix.data;
        message.instructions.push_back(std::move(compiled));
    }
    return message;
}

Result<std::vector<std::uint8_t>> serializeMessage(const Message& message) {
    const MessageHeader& h = message.header;
    const std::size_t keys = message.accountKeys.size();
    if (keys > kMaxKeys) return fail("too many account keys: " + std::to_string(keys) + ", at most 256");
    // The order matters: the first test rules out more signers than keys, so the subtraction in
    // the last cannot wrap. With 3 keys and 1 signer, at most 2 keys can be read-only and
    // unsigned.
    if (h.numRequiredSignatures > keys ||
        static_cast<std::size_t>(h.numReadonlySignedAccounts) > h.numRequiredSignatures ||
        static_cast<std::size_t>(h.numReadonlyUnsignedAccounts) > keys - h.numRequiredSignatures) {
        return fail("message header counts do not fit its " + std::to_string(keys) + " account keys");
    }
    if (message.instructions.size() > kMaxCompact) return fail("too many instructions");

    std::vector<std::uint8_t> out = {h.numRequiredSignatures, h.numReadonlySignedAccounts,
                                     h.numReadonlyUnsignedAccounts};
    appendCompactU16(out, static_cast<std::uint16_t>(keys));
    for (const PublicKey& key : message.accountKeys) out.insert(out.end(), key.begin(), key.end());
    out.insert(out.end(), message.recentBlockhash.begin(), message.recentBlockhash.end());
    appendCompactU16(out, static_cast<std::uint16_t>(message.instructions.size()));
    for (const CompiledInstruction& ix : message.instructions) {
        // An index equal to the key count is already outside. A failure here drops the bytes
        // gathered so far, so no partial message is returned.
        const bool outside = ix.programIdIndex >= keys ||
                             std::any_of(ix.accounts.begin(), ix.accounts.end(),
                                         [&](std::uint8_t i) { return i >= keys; });
        if (outside) return fail("instruction refers to an account key the message does not hold");
        if (ix.accounts.size() > kMaxCompact || ix.data.size() > kMaxCompact) {
            return fail("instruction too large");
        }
        out.push_back(ix.programIdIndex);
        appendCompactU16(out, static_cast<std::uint16_t>(ix.accounts.size()));
        out.insert(out.end(), ix.accounts.begin(), ix.accounts.end());
        appendCompactU16(out, static_cast<std::uint16_t>(ix.data.size()));
        out.insert(out.end(), ix.data.begin(), ix.data.end());
    }
    return out;
}

}  // namespace mistrova::solchain::tx
