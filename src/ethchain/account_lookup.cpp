#include "ethchain/account_lookup.h"

#include "ethchain/init.h"

namespace mistrova::ethchain {

accounts::AccountPtr findAccount(const std::string& address) {
    auto* ks = keyStore();
    if (ks == nullptr) return nullptr;
    for (const accounts::AccountPtr& account : ks->Accounts()) {
        if (account->GetAddress() == address) return account;
    }
    return nullptr;
}

}  // namespace mistrova::ethchain
