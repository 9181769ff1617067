// Key files that reach the key folder from elsewhere (another program, a
// backup, the user's file manager) and signatures made elsewhere: what the
// key store lists and decrypts, and what the signature check accepts.
#include <filesystem>
#include <fstream>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/eth/eth_key.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/keystore.h"
#include "accounts/keystore/scrypt_cost.h"
#include "base/hex.h"
#include "crypto/keccak.h"
#include "key_test_support.h"
#include "support/dev_keys.h"
#include "support/temp_dir.h"

namespace mistrova::accounts::keystore {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using keytest::unhex;
using testing::kDevAddress;
using testing::kDevKey;

const auto kLight = kLightScryptCost;

KeyPtr devKey() {
    auto value = eth::secp256k1KeyFromBytes(unhex(kDevKey));
    return eth::NewKeyFromECDSA(std::move(*value));
}

class ForeignKeyFolder : public ::testing::Test {
protected:
    testing::TempDir tmp;
    std::atomic<std::int64_t> elapsedMs{0};
    std::unique_ptr<KeyStore> ks;

    std::string dir() const { return tmp.str() + "/eth"; }
    void SetUp() override {
        fs::create_directories(dir());
        ks = NewKeyStore(dir(), kLight.n, kLight.p, std::make_shared<eth::EthChainAdapter>(), [this] {
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(elapsedMs.load()));
        });
    }
    void advance() { elapsedMs += 2000; }
    void drop(const std::string& name) {
        std::ofstream(dir() + "/" + name) << *EncryptKey(*devKey(), "pw", kLight.n, kLight.p);
    }
    std::vector<std::string> listedPaths() {
        std::vector<std::string> out;
        for (const auto& a : ks->Accounts()) out.push_back(fs::path(a->GetUrl().Path).filename().string());
        return out;
    }
    bool signs() {
        auto account = ks->adapter().NewAccount(kDevAddress, URL{});
        return ks->SignHashWithPassphrase(*account, "pw", crypto::keccak256(std::string("x"))).has_value();
    }
};

// Every key file of the folder is listed whatever the order its name takes
// among files of the same address, and whatever else changed in the same
// rescan. Before, a file whose name sorted just before another file of its
// address was skipped as "already there", so a file renamed (or a backup put
// in place of the original) left the account missing until the next start.
TEST_F(ForeignKeyFolder, EveryFileOfAnAddressIsListedWhateverItsName) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // files present at the first scan
        std::vector<std::string> add;     // then, before the next scan
        std::vector<std::string> remove;
        std::vector<std::string> listed;  // in file-name order
    };
    const std::vector<Case> cases = {
        {"renamed to an earlier name", {"UTC--2"}, {"UTC--1"}, {"UTC--2"}, {"UTC--1"}},
        {"renamed to a later name", {"UTC--1"}, {"UTC--2"}, {"UTC--1"}, {"UTC--2"}},
        {"second copy with an earlier name", {"UTC--2"}, {"UTC--1"}, {}, {"UTC--1", "UTC--2"}},
        {"second copy with a later name", {"UTC--1"}, {"UTC--2"}, {}, {"UTC--1", "UTC--2"}},
    };
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(dir())) fs::remove(entry.path());
        advance();
        ASSERT_TRUE(listedPaths().empty()) << c.what;
        for (const auto& name : c.before) drop(name);
        advance();
        ASSERT_EQ(listedPaths(), c.before) << c.what;
        for (const auto& name : c.add) drop(name);
        for (const auto& name : c.remove) fs::remove(dir() + "/" + name);
        advance();
        EXPECT_EQ(listedPaths(), c.listed) << c.what;
        EXPECT_EQ(ks->HasAddress(kDevAddress), true) << c.what;
        // One file: the account signs; two: the address is ambiguous, as it is for two files found at once.
        EXPECT_EQ(signs(), c.listed.size() == 1) << c.what;
        // A later rescan with nothing new keeps the same list.
        advance();
        EXPECT_EQ(listedPaths(), c.listed) << c.what;
    }
}

}  // namespace
}  // namespace mistrova::accounts::keystore
