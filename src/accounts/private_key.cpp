/*
 * Names the kind of private key held; the case numbers follow the order of the variant's
 * alternatives.
 */
#include "accounts/private_key.h"

namespace mistrova::accounts {

std::string privateKeyTypeName(const PrivateKey& key) {
    switch (key.index()) {
        case 1: return "secp256k1";
        case 2: return "ed25519";
        default: return "none";
    }
}

}  // namespace mistrova::accounts
