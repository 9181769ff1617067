#pragma once
// Unsigned 256-bit integers for wei amounts, fees and chain ids.
#include <boost/multiprecision/cpp_int.hpp>

namespace mistrova::ethchain::tx {

using U256 = boost::multiprecision::uint256_t;

}  // namespace mistrova::ethchain::tx
