#include "common/account_key.h"
#include "solchain/sol_chain.h"
#include "solchain/init.h"

namespace mistrova {

// The chain type text plays no part; the password rules are the page's.
std::string SolChain::ChangeAccountPass(const std::string& /*atype*/, const std::string& address,
                                    const std::string& oldPass, const std::string& newPass) {
    return changeAccountPassword(solchain::keyStore(), address, oldPass, newPass);
}

}  // namespace mistrova
