#include "common/account_key.h"
#include "common/msg.h"
#include "ethchain/account_lookup.h"
#include "ethchain/eth_chain.h"
#include "ethchain/init.h"

namespace mistrova {

// The chain type text plays no part; the password rules are the page's.
// The key store decrypts with the old password before it writes anything,
// so a wrong one leaves the key file as it was.
std::string EthChain::ChangeAccountPass(const std::string& /*atype*/, const std::string& address,
                                        const std::string& oldPass, const std::string& newPass) {
    auto* ks = ethchain::keyStore();
    if (ks == nullptr) return GetResult(1, noKeyStoreText());
    const accounts::AccountPtr account = ethchain::findAccount(address);
    if (!account) return GetResult(43);
    if (auto updated = ks->Update(*account, oldPass, newPass); !updated) {
        return GetResult(1, updated.error().message);
    }
    return GetResult(0);
}

}  // namespace mistrova
