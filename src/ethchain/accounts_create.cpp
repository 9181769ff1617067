#include "base/diagnostics.h"
#include "common/account_key.h"
#include "common/account_names.h"
#include "common/msg.h"
#include "ethchain/eth_chain.h"
#include "ethchain/init.h"

namespace mistrova {

// The password is taken as given; the page applies its own rules.
std::string EthChain::NewAccount(const std::string& pass, const std::string& walletName) {
    auto* ks = ethchain::keyStore();
    if (ks == nullptr) return GetResult(2, noKeyStoreText());
    auto account = ks->NewAccount(pass);
    if (!account) {
        diag("failed to generate new account");
        return GetResult(2, account.error().message);
    }
    return nameNewAccount((*account)->GetAddress(), walletName);
}

}  // namespace mistrova
