/*
 * Serialises a dynamic fee transaction and hashes it, without the signature for signing and with
 * it for sending. Both paths start from unsignedFields() and end in typed(), so the signed bytes
 * and the sent bytes share one field order and encoding. The sent form appends the three signature
 * items before encodeList() computes the list header.
 */
#include "ethchain/tx/dynamic_fee_tx.h"

#include <algorithm>

#include "ethchain/tx/rlp.h"

namespace mistrova::ethchain::tx {
namespace {

rlp::Bytes encodeAccessList(const std::vector<AccessTuple>& list) {
    std::vector<rlp::Bytes> tuples;
    for (const AccessTuple& tuple : list) {
        std::vector<rlp::Bytes> keys;
        for (const auto& key : tuple.storageKeys) keys.push_back(rlp::encodeBytes(key));
        std::vector<rlp::Bytes> item{rlp::encodeBytes(tuple.address), rlp::encodeList(keys)};
        tuples.push_back(rlp::encodeList(item));
    }
    return rlp::encodeList(tuples);
}

std::vector<rlp::Bytes> unsignedFields(const DynamicFeeTx& tx) {
    std::vector<rlp::Bytes> fields;
    fields.push_back(rlp::encodeUint(tx.chainId));
    fields.push_back(rlp::encodeUint(tx.nonce));
    fields.push_back(rlp::encodeUint(tx.maxPriorityFeePerGas));
    fields.push_back(rlp::encodeUint(tx.maxFeePerGas));
    fields.push_back(rlp::encodeUint(tx.gas));
    // A missing recipient still takes its place as the empty string, byte 0x80, so the later
    // fields keep their positions.
    fields.push_back(tx.to ? rlp::encodeBytes(*tx.to) : rlp::encodeBytes({}));
    fields.push_back(rlp::encodeUint(tx.value));
    fields.push_back(rlp::encodeBytes(tx.data));
    fields.push_back(encodeAccessList(tx.accessList));
    return fields;
}

Bytes typed(const rlp::Bytes& payload) {
    Bytes out(payload.size() + 1);
    // The type byte stands before the list header, whose length therefore doesn't count it.
    out[0] = kDynamicFeeTxType;
    std::copy(payload.begin(), payload.end(), out.begin() + 1);
    return out;
}

}  // namespace

crypto::Hash32 signingHash(const DynamicFeeTx& tx) {
    return crypto::keccak256(typed(rlp::encodeList(unsignedFields(tx))));
}

Bytes SignedDynamicFeeTx::rawBytes() const {
    std::vector<rlp::Bytes> fields = unsignedFields(tx);
    // Encoded as an integer, so parity 0 becomes 0x80 and parity 1 becomes 0x01.
    fields.push_back(rlp::encodeUint(std::uint64_t{signature.yParity}));
    fields.push_back(rlp::encodeUint(signature.r));
    fields.push_back(rlp::encodeUint(signature.s));
    return typed(rlp::encodeList(fields));
}

crypto::Hash32 SignedDynamicFeeTx::hash() const { return crypto::keccak256(rawBytes()); }

}  // namespace mistrova::ethchain::tx
