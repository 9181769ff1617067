// The key store over a real folder: the account cache and its throttled
// rescans, lookups, creation, import, password change and the
// signing operations.
#include "accounts/keystore/keystore.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "accounts/eth/eth_account.h"
#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/eth/eth_key.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/scrypt_cost.h"
#include "accounts/sol/sol_chain_adapter.h"
#include "accounts/sol/sol_key.h"
#include "crypto/base58.h"
#include "crypto/ed25519.h"
#include "crypto/keccak.h"
#include "ethchain/tx/signer.h"
#include "key_test_support.h"
#include "support/dev_keys.h"
#include "support/mislabelled_key.h"
#include "support/temp_dir.h"

namespace mistrova::accounts::keystore {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using keytest::unhex;

// The same n and p go to EncryptKey for files dropped in by hand and to NewKeyStore for files the
// store writes, so neither kind slows the tests with a heavy key derivation.
const auto kLight = kLightScryptCost;
using testing::kDevKey;
using testing::kDevAddress;
using testing::kDevKey2;
using testing::kDevAddress2;

// The parse result is dereferenced unchecked, so hex must be a valid secp256k1 private key. Each
// call builds a separate Key, which matters because ImportKey zeroes the key it is handed: a
// second import needs a second call.
KeyPtr ethKey(const std::string& hex = kDevKey) {
    auto value = eth::secp256k1KeyFromBytes(unhex(hex));
    return eth::NewKeyFromECDSA(std::move(*value));
}

// A key file as another program would drop it into the folder.
void writeKeyFile(const fs::path& path, const Key& key, const std::string& password = "pw") {
    // The stream is a temporary, so the file is written and closed when this statement ends,
    // before the caller moves the clock or lists. An existing file is truncated, not appended to.
    std::ofstream(path) << *EncryptKey(key, password, kLight.n, kLight.p);
}

// Each test has its own temporary folder and its own clock, and must call open() first, since ks
// is null until then. Changes made to the folder behind the store's back show up only after
// advance() has moved the clock far enough and a later call makes the store look again, so no test
// has to sleep.
class Store : public ::testing::Test {
protected:
    testing::TempDir tmp;
    // Atomic because ListingWhileCreatingSeesWholeAccounts moves the clock from one thread while
    // the store may read it from another.
    std::atomic<std::int64_t> elapsedMs{0};
    // Declared last so that it is destroyed first: the store holds a clock function that reads
    // elapsedMs through this fixture.
    std::unique_ptr<KeyStore> ks;

    // A subfolder of the temporary folder, so a test can also place files next to the key folder,
    // outside the store's reach. The Solana tests use the same path.
    std::string dir() const { return tmp.str() + "/eth"; }
    // The folder is created before the store, because several tests write files into it before the
    // first listing. The adapter decides the chain, and with it the address format and which
    // signing calls work.
    void open(std::shared_ptr<const IChainAdapter> adapter = std::make_shared<eth::EthChainAdapter>()) {
        fs::create_directories(dir());
        ks = NewKeyStore(dir(), kLight.n, kLight.p, std::move(adapter), [this] {
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(elapsedMs.load()));
        });
    }
    // Moves only the fake clock. Nothing is scanned here; that is left to the next listing or
    // lookup.
    void advance(std::chrono::milliseconds by) { elapsedMs += by.count(); }
    // Keeps the order Accounts() returns, which is by file path and not by creation time.
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (const auto& a : ks->Accounts()) out.push_back(a->GetAddress());
        return out;
    }
    // Without a path the scheme stays empty too, so the account is looked up by address alone.
    // With a path the lookup is pinned to that one file.
    AccountPtr byAddress(const std::string& address, const std::string& path = "") {
        return ks->adapter().NewAccount(address, URL{path.empty() ? "" : "keystore", path});
    }
};

TEST_F(Store, NewAccountIsStoredAndListed) {
    open();
    auto account = ks->NewAccount("pw");
    ASSERT_TRUE(account.has_value()) << account.error().message;
    const std::string path = (*account)->GetUrl().Path;
    EXPECT_EQ((*account)->GetUrl().Scheme, "keystore");
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir()));
    EXPECT_TRUE(fs::exists(path));
    // Listed at once, without waiting for a rescan.
    EXPECT_EQ(listed(), std::vector<std::string>{(*account)->GetAddress()});
    EXPECT_TRUE(ks->HasAddress((*account)->GetAddress()));
    // The query carries only the address; the account that comes back must have the file path
    // filled in.
    auto found = ks->Find(*byAddress((*account)->GetAddress()));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ((*found)->GetUrl().Path, path);
    // Only the EIP-55 text is a key of the address index.
    std::string lower = (*account)->GetAddress();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_FALSE(ks->HasAddress(lower));
}

TEST_F(Store, AccountsAreInFilePathOrder) {
    open();
    // Written as b then a, so that the order of writing and the expected path order differ.
    writeKeyFile(dir() + "/b", *ethKey());
    writeKeyFile(dir() + "/a", *ethKey(kDevKey2));
    advance(2s);
    auto accounts = ks->Accounts();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0]->GetUrl().Path, dir() + "/a");
    EXPECT_EQ(accounts[1]->GetUrl().Path, dir() + "/b");
}

// The listing at 0 ms scans the empty folder. At 1999 ms the cached result is still served, and at
// exactly 2000 ms the new file appears, so the limit is inclusive. The listing at 1999 ms must not
// restart the interval, or the one at 2000 ms would still be empty.
TEST_F(Store, OutsideChangesAppearFromTwoSecondsOn) {
    open();
    EXPECT_TRUE(listed().empty());
    writeKeyFile(dir() + "/UTC--outside", *ethKey());
    advance(1999ms);
    EXPECT_TRUE(listed().empty());  // scanned less than 2 seconds ago
    advance(1ms);
    EXPECT_EQ(listed(), std::vector<std::string>{kDevAddress});

    fs::remove(dir() + "/UTC--outside");
    // The interval now counts from the scan at 2000 ms: at 3000 ms the removed file is still
    // listed, at 4000 ms it is gone.
    advance(1s);
    EXPECT_EQ(listed(), std::vector<std::string>{kDevAddress});
    advance(1s);
    EXPECT_TRUE(listed().empty());
}

// Another program may write a key file in place instead of renaming one in:
// the next rescan reads it again, and a file rewritten with another key
// lists the new address.
TEST_F(Store, FilesRewrittenInPlaceAreReadAgain) {
    open();
    const std::string path = dir() + "/UTC--in-place";
    { std::ofstream(path) << "{}"; }  // not a key file yet: nothing listed
    advance(2s);
    EXPECT_TRUE(listed().empty());

    // Only the fake clock jumps two seconds; in real time the writes follow each other closely.
    // The store has to notice the new content even when the modification times lie near each
    // other.
    writeKeyFile(path, *ethKey());
    advance(2s);
    EXPECT_EQ(listed(), std::vector<std::string>{kDevAddress});

    const std::string otherKey = kDevKey2;
    writeKeyFile(path, *ethKey(otherKey));
    advance(2s);
    EXPECT_EQ(listed(), std::vector<std::string>{kDevAddress2});
}

// The key store is shared by the worker and the page services: the same
// key imported from two threads at once makes one file, and a listing while
// an account is being created sees it whole or not at all.
TEST_F(Store, ConcurrentImportsOfOneKeyMakeOneFile) {
    open();
    std::atomic<int> succeeded{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            // Each thread imports its own Key object, because ImportKey zeroes its argument and a
            // shared one would be wiped under the other thread.
            KeyPtr key = ethKey();
            auto imported = ks->ImportKey(*key, "pw");
            // An import that fails for any other reason adds to neither counter, so the two checks
            // for exactly 1 catch it as well.
            if (imported) ++succeeded;
            else if (imported.error() == ErrAccountAlreadyExists()) ++refused;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(succeeded.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    // Counts every directory entry, so a temporary file left behind would fail this just as a
    // second key file would.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 1);
    EXPECT_EQ(listed(), std::vector<std::string>{kDevAddress});
}

TEST_F(Store, ListingWhileCreatingSeesWholeAccounts) {
    open();
    std::atomic<bool> done{false};
    std::atomic<int> badListings{0};
    // The thread only counts bad listings; the total is checked after the join. An address is
    // whole at 42 characters, 0x plus 40 hex digits, and its file must already exist when it is
    // listed.
    std::thread lister([&] {
        while (!done) {
            for (const auto& account : ks->Accounts()) {
                if (account->GetAddress().size() != 42 || !fs::exists(account->GetUrl().Path)) ++badListings;
            }
            advance(2s);  // let every listing rescan the folder
        }
    });
    std::vector<std::string> made;
    for (int i = 0; i < 5; ++i) {
        auto account = ks->NewAccount("pw");
        ASSERT_TRUE(account.has_value()) << account.error().message;
        made.push_back((*account)->GetAddress());
    }
    // Has to come before the join, since the lister loops until it sees this flag.
    done = true;
    lister.join();
    EXPECT_EQ(badListings.load(), 0);
    auto now = listed();
    // Listings come in path order and made is in creation order, so both are sorted before they
    // are compared.
    std::sort(now.begin(), now.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(now, made);
}

TEST_F(Store, IgnoredFiles) {
    open();
    const fs::path d = dir();
    // The content of this file and the next is a valid key, so only the trailing ~ and the leading
    // dot can keep them out of the listing.
    writeKeyFile(d / "UTC--backup~", *ethKey());
    writeKeyFile(d / ".UTC--hidden", *ethKey());
    fs::create_directories(d / "sub");
    writeKeyFile(d / "sub" / "UTC--nested", *ethKey());
    std::ofstream(d / "no-address") << R"({"crypto":{},"version":3})";
    std::ofstream(d / "zero-address") << R"({"address":"0x0000000000000000000000000000000000000000"})";
    std::ofstream(d / "not-json") << "address";
    // The address inside is a good one, but the top level is an array and not an object.
    std::ofstream(d / "array") << R"([{"address":"f39fd6e51aad88f6f4ce6ab8827279cfffb92266"}])";
    // A valid key outside the folder, reached only through the symbolic link made next: links are
    // skipped, not followed.
    writeKeyFile(tmp.path() / "elsewhere", *ethKey());
    fs::create_symlink(tmp.path() / "elsewhere", d / "UTC--link");
    advance(2s);
    EXPECT_TRUE(listed().empty());
    // The same content as a plain file is listed; trailing text after the object is ignored.
    std::ofstream(d / "plain") << R"({"address":"f39fd6e51aad88f6f4ce6ab8827279cfffb92266"} trailing)";
    advance(2s);
    EXPECT_EQ(listed(), std::vector<std::string>{kDevAddress});
}

TEST_F(Store, SolanaFileWithoutBase58AddressIsIgnored) {
    open(std::make_shared<sol::SolChainAdapter>());
    keytest::CapturedDiagnostics diag;
    std::ofstream(dir() + "/UTC--bad") << R"({"address":"0OIl"})";
    auto key = sol::SolChainAdapter().NewKey(crypto::systemRandom());
    writeKeyFile(dir() + "/UTC--good", **key);
    advance(2s);
    EXPECT_EQ(listed(), std::vector<std::string>{crypto::base58Encode((*key)->GetByteAddress())});
}

TEST_F(Store, TwoFilesWithOneAddress) {
    open();
    // UTC--2 is written first, yet the error text below names UTC--1 first: the matches are in
    // path order.
    writeKeyFile(dir() + "/UTC--2", *ethKey());
    writeKeyFile(dir() + "/UTC--1", *ethKey());
    advance(2s);
    EXPECT_TRUE(ks->HasAddress(kDevAddress));

    AmbiguousAddrError ambiguous;
    // The optional second argument receives the address and every matching account, so a caller
    // can offer a choice instead of reading the message.
    auto found = ks->Find(*byAddress(kDevAddress), &ambiguous);
    ASSERT_FALSE(found.has_value());
    EXPECT_EQ(found.error().message,
              "multiple keys match address (" + dir() + "/UTC--1, " + dir() + "/UTC--2)");
    EXPECT_EQ(ambiguous.Addr, kDevAddress);
    EXPECT_EQ(ambiguous.Matches.size(), 2u);

    for (const std::string& path : {dir() + "/UTC--1", dir() + "/UTC--2"}) {
        auto one = ks->Find(*byAddress(kDevAddress, path));
        ASSERT_TRUE(one.has_value()) << path;
        EXPECT_EQ((*one)->GetUrl().Path, path);
    }
    // A bare file name is completed with the key folder, also without an address.
    auto bare = ks->Find(*ks->adapter().NewAccount("", URL{"keystore", "UTC--2"}));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ((*bare)->GetUrl().Path, dir() + "/UTC--2");
    // A path with no file behind it and an address with no key give the same error.
    EXPECT_EQ(ks->Find(*ks->adapter().NewAccount("", URL{"keystore", "UTC--3"})).error(), ErrNoMatch());
    EXPECT_EQ(ks->Find(*byAddress(kDevAddress2)).error(), ErrNoMatch());

    // One of them removed: the address is no longer ambiguous.
    fs::remove(dir() + "/UTC--1");
    // Without this step the cache could still hold both files and the lookup would stay ambiguous.
    advance(2s);
    EXPECT_TRUE(ks->Find(*byAddress(kDevAddress)).has_value());
}

TEST_F(Store, ImportKeyWipesTheKeyOnEveryPath) {
    open();
    KeyPtr first = ethKey();
    auto imported = ks->ImportKey(*first, "pw");
    ASSERT_TRUE(imported.has_value()) << imported.error().message;
    EXPECT_EQ((*imported)->GetAddress(), kDevAddress);
    // The key is passed by reference, so the wipe is visible in the caller's own object.
    EXPECT_TRUE(keytest::allZero(first->GetByte().span()));
    const auto filesBefore = std::distance(fs::directory_iterator(dir()), fs::directory_iterator());

    // A new key object is needed because first is all zeros by now.
    KeyPtr again = ethKey();
    AccountPtr existing;
    // The duplicate is recognised by its key, so the different password makes no difference. The
    // account already stored comes back through the third argument.
    auto duplicate = ks->ImportKey(*again, "other", &existing);
    ASSERT_FALSE(duplicate.has_value());
    EXPECT_EQ(duplicate.error(), ErrAccountAlreadyExists());
    EXPECT_EQ(duplicate.error().message, "account already exists");
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing->GetUrl().Path, (*imported)->GetUrl().Path);
    EXPECT_TRUE(keytest::allZero(again->GetByte().span()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), filesBefore);
    // The stored file still opens with the first password.
    EXPECT_TRUE(ks->SignHashWithPassphrase(**imported, "pw", crypto::keccak256(std::string_view("x"))).has_value());
}

// A failure other than a duplicate: the import ends in a content mismatch, and the key must still
// be zeroed and no account listed.
TEST_F(Store, ImportKeyWipesOnStorageFailure) {
    open();
    testing::MislabelledKey key(crypto::newRandomUuid(), std::move(*eth::secp256k1KeyFromBytes(unhex(kDevKey))));
    auto imported = ks->ImportKey(key, "pw");
    ASSERT_FALSE(imported.has_value());
    EXPECT_NE(imported.error().message.find("key content mismatch"), std::string::npos);
    EXPECT_TRUE(keytest::allZero(key.GetByte().span()));
    EXPECT_TRUE(listed().empty());
}

TEST_F(Store, UpdateKeepsPathIdAndAddress) {
    open();
    KeyPtr key = ethKey();
    auto account = ks->ImportKey(*key, "old");
    ASSERT_TRUE(account.has_value());
    const std::string path = (*account)->GetUrl().Path;
    const std::string before = *readWholeFile(path);

    // The old password is checked before the file is touched, so a wrong one leaves it byte for
    // byte the same.
    EXPECT_EQ(ks->Update(**account, "wrong", "new").error(), ErrDecrypt());
    EXPECT_EQ(*readWholeFile(path), before);

    ASSERT_TRUE(ks->Update(**account, "old", "new").has_value());
    const auto oldJson = nlohmann::json::parse(before);
    const auto newJson = nlohmann::json::parse(*readWholeFile(path));
    EXPECT_EQ(newJson["id"], oldJson["id"]);
    EXPECT_EQ(newJson["address"], oldJson["address"]);
    // The mac depends on the key derived from the password, so it has to change along with it,
    // while id and address stay.
    EXPECT_NE(newJson["crypto"]["mac"], oldJson["crypto"]["mac"]);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 1);
    EXPECT_EQ(ks->SignHashWithPassphrase(**account, "old", crypto::keccak256(std::string_view("x"))).error(),
              ErrDecrypt());
    EXPECT_TRUE(ks->SignHashWithPassphrase(**account, "new", crypto::keccak256(std::string_view("x"))).has_value());
}

TEST_F(Store, EthereumSigning) {
    open();
    KeyPtr key = ethKey();
    auto account = ks->ImportKey(*key, "pw");
    ASSERT_TRUE(account.has_value());

    const auto hash = crypto::keccak256(std::string_view("hello"));
    auto sig = ks->SignHashWithPassphrase(**account, "pw", hash);
    ASSERT_TRUE(sig.has_value());
    // A signature over a known hash gives back the signer's public key, so comparing addresses
    // proves which key signed without reading the key file.
    auto pub = crypto::recoverPublicKey(hash, *sig);
    ASSERT_TRUE(pub.has_value());
    EXPECT_EQ(crypto::checksumAddress(crypto::addressFromPublicKey(*pub)), kDevAddress);
    EXPECT_EQ(ks->SignHashWithPassphrase(**account, "bad", hash).error(), ErrDecrypt());

    ethchain::tx::DynamicFeeTx tx;
    tx.chainId = 31337;
    tx.gas = 21000;
    tx.to = ethchain::tx::Address{};
    tx.value = 1;
    // A transaction: the store signs its signing hash, the signer attaches it.
    auto txSignature = ks->SignHashWithPassphrase(**account, "pw", ethchain::tx::signingHash(tx));
    ASSERT_TRUE(txSignature.has_value()) << txSignature.error().message;
    // The chain id must equal tx.chainId, because it is part of the hash that was signed.
    const auto signer = ethchain::tx::latestSignerForChainId(31337);
    auto signedTx = signer.withSignature(tx, *txSignature);
    ASSERT_TRUE(signedTx.has_value()) << signedTx.error().message;
    auto sender = signer.sender(*signedTx);
    ASSERT_TRUE(sender.has_value());
    EXPECT_EQ(crypto::checksumAddress(*sender), kDevAddress);

    // The address is looked up before the chain is asked whether it can sign messages: a stored
    // account gets the refusal, while an unknown one is told that it does not exist.
    EXPECT_EQ(ks->SignMessageWithPassphrase(kDevAddress, "pw", keytest::bytesOf("m")).error().message, "not support");
    EXPECT_EQ(ks->SignMessageWithPassphrase(kDevAddress2, "pw", {}).error().message,
              "account is not exists");
}

TEST_F(Store, KeyFileOfAnotherAddressAtTheAccountsPath) {
    open();
    // The file names one address but holds another key.
    auto other = ethKey(kDevKey2);
    auto text = nlohmann::json::parse(*EncryptKey(*other, "pw", kLight.n, kLight.p));
    // The address lies outside the encrypted part, so the file still decrypts with the right
    // password. The swap is found only by comparing the decrypted key's address with the one asked
    // for.
    text["address"] = kDevAddress;
    std::ofstream(dir() + "/UTC--swapped") << text.dump();
    advance(2s);
    auto sig = ks->SignHashWithPassphrase(*byAddress(kDevAddress), "pw", crypto::keccak256(std::string_view("x")));
    ASSERT_FALSE(sig.has_value());
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(sig.error().message.rfind("key content mismatch: have account ", 0), 0u);
}

TEST_F(Store, SolanaSigning) {
    open(std::make_shared<sol::SolChainAdapter>());
    auto account = ks->NewAccount("pw");
    ASSERT_TRUE(account.has_value()) << account.error().message;
    const std::string address = (*account)->GetAddress();

    const auto message = keytest::bytesOf("transfer");
    auto sig = ks->SignMessageWithPassphrase(address, "pw", message);
    ASSERT_TRUE(sig.has_value()) << sig.error().message;
    // A Solana address is the base58 text of the public key itself, so decoding it yields the key
    // to verify with.
    auto pub = crypto::base58Decode(address);
    EXPECT_TRUE(crypto::ed25519Verify(*pub, message, *sig));
    EXPECT_EQ(ks->SignMessageWithPassphrase(address, "bad", message).error(), ErrDecrypt());
    // Each 1 in base58 stands for a zero byte, so this is a well-formed 32-byte address that
    // simply has no account here.
    EXPECT_EQ(ks->SignMessageWithPassphrase("11111111111111111111111111111111", "pw", message).error().message,
              "account is not exists");

    // The reverse of Ethereum: here messages can be signed and bare hashes are refused, even with
    // the right password.
    EXPECT_EQ(ks->SignHashWithPassphrase(**account, "pw", std::vector<std::uint8_t>(32)).error().message,
              "not support");
}

}  // namespace
}  // namespace mistrova::accounts::keystore
