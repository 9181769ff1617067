// Callers act on what went wrong, not on how the message words it: the
// failures they branch on carry a kind, and the same words from anywhere
// else are not taken for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/eth/eth_key.h"
#include "accounts/keystore/errors.h"
#include "accounts/keystore/keystore.h"
#include "accounts/keystore/scrypt_cost.h"
#include "key_test_support.h"
#include "support/dev_keys.h"
#include "support/temp_dir.h"

namespace mistrova::accounts::keystore {
namespace {

KeyPtr devKey() {
    auto value = eth::secp256k1KeyFromBytes(keytest::unhex(testing::kDevKey));
    return eth::NewKeyFromECDSA(std::move(*value));
}

TEST(ErrorKind, AHeldAddressIsRecognisedByItsKind) {
    testing::TempDir tmp;
    auto ks = NewKeyStore(tmp.str() + "/eth", kLightScryptCost.n, kLightScryptCost.p,
                          std::make_shared<eth::EthChainAdapter>());
    ASSERT_TRUE(ks->ImportKey(*devKey(), "pw").has_value());
    auto again = ks->ImportKey(*devKey(), "pw");
    ASSERT_FALSE(again.has_value());
    EXPECT_TRUE(again.error().is(ErrorKind::alreadyExists));
    EXPECT_EQ(again.error().message, "account already exists") << "the text the user sees is unchanged";

    // Context added on the way up keeps what happened.
    EXPECT_TRUE(Error::wrap("import", again.error()).is(ErrorKind::alreadyExists));
    EXPECT_EQ(Error::wrap("import", again.error()).message, "import: account already exists");
}

TEST(ErrorKind, TheSameWordsFromAnotherFailureAreNotThatKind) {
    const Error sameWords("account already exists");
    EXPECT_FALSE(sameWords.is(ErrorKind::alreadyExists));
    EXPECT_NE(sameWords, ErrAccountAlreadyExists()) << "equal text alone does not make equal errors";
    EXPECT_FALSE(ErrDecrypt().is(ErrorKind::alreadyExists));
}

}  // namespace
}  // namespace mistrova::accounts::keystore
