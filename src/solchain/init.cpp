#include "solchain/init.h"

namespace mistrova::solchain {

void Init(const std::string&) {}

}  // namespace mistrova::solchain
