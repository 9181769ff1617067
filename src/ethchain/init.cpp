#include "ethchain/init.h"

namespace mistrova::ethchain {

void Init(const std::string&) {}

}  // namespace mistrova::ethchain
