#include "base/diagnostics.h"
#include "common/msg.h"
#include "ethchain/accounts_key.h"
#include "ethchain/accounts_names.h"
#include "ethchain/eth_chain.h"
#include "ethchain/init.h"

namespace mistrova {

// The password is taken as given; the page applies its own rules.
std::string EthChain::NewAccount(const std::string& pass, const std::string& walletName) {
    auto* ks = ethchain::keyStore();
    if (ks == nullptr) return GetResult(2, ethchain::noKeyStoreText());
    auto account = ks->NewAccount(pass);
    if (!account) {
        diag("failed to generate new account");
        return GetResult(2, account.error().message);
    }
    return ethchain::nameNewAccount((*account)->GetAddress(), walletName);
}

}  // namespace mistrova
