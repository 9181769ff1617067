#pragma once
// Page text <-> ABI values, for every ABI type:
//   integers   decimal text, "-" allowed for signed types, range-checked
//   address    40 hex digits (read leniently or strictly, see below); EIP-55 on output
//   bool       "true" / "false"
//   bytes, bytesN, function   "0x" + hex (bytesN: exactly N bytes)
//   string     the text itself
//   arrays, tuples   the JSON array of their elements' texts, nested the same way:
//                    uint256[][] -> [["1","2"],[]], (address,bool) -> ["0x…","true"]
#include <string>

#include "abicodec/type.h"
#include "abicodec/value.h"
#include "base/error.h"

namespace mistrova::ethchain {

// Lenient reading keeps lookups forgiving (reads, estimates); strict reading
// is for arguments of a signed transaction, where a one-digit-short address
// must not become another account that receives tokens.
enum class AddressReading { Lenient, Strict };

[[nodiscard]] Result<abi::Value> stringToValue(const abi::Type& type, const std::string& text,
                                               AddressReading addresses = AddressReading::Lenient);
// The same for a canonical type text ("uint256", "(address,bool)[]").
[[nodiscard]] Result<abi::Value> stringToValue(const std::string& type, const std::string& text,
                                               AddressReading addresses = AddressReading::Lenient);

[[nodiscard]] std::string valueToString(const abi::Value& value);

}  // namespace mistrova::ethchain
