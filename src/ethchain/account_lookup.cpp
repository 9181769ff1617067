#include "ethchain/account_lookup.h"

#include "common/account_key.h"
#include "ethchain/init.h"

namespace mistrova::ethchain {

accounts::AccountPtr findAccount(const std::string& address) { return signingKeyFile(keyStore(), address); }

}  // namespace mistrova::ethchain
