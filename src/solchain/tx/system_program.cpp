/*
 * Builds the transfer instruction, whose data is always 12 bytes: a 4-byte index, then an 8-byte
 * amount.
 */
#include "solchain/tx/system_program.h"

namespace mistrova::solchain::tx {
namespace {

void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    // The count must not exceed 8, since shifting a 64-bit value by 64 bits is undefined.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

constexpr std::uint32_t kTransferIndex = 2;

}  // namespace

Instruction systemTransfer(const PublicKey& from, const PublicKey& to, std::uint64_t lamports) {
    Instruction ix;
    ix.programId = kSystemProgramId;
    ix.accounts = {AccountMeta{from, true, true}, AccountMeta{to, false, true}};
    appendLittleEndian(ix.data, kTransferIndex, 4);
    appendLittleEndian(ix.data, lamports, 8);
    return ix;
}

}  // namespace mistrova::solchain::tx
