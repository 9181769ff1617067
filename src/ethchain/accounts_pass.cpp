#include "common/account_key.h"
#include "ethchain/eth_chain.h"
#include "ethchain/init.h"

namespace mistrova {

// The chain type text plays no part; the password rules are the page's.
std::string EthChain::ChangeAccountPass(const std::string& /*atype*/, const std::string& address,
                                    const std::string& oldPass, const std::string& newPass) {
    return changeAccountPassword(ethchain::keyStore(), address, oldPass, newPass);
}

}  // namespace mistrova
