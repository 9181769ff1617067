// Key files: the published version-3 vectors, a version-1 file, the payload
// codec's round trips and refusals, and the write-verify-rename storage.
#include <sys/stat.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/eth/eth_key.h"
#include "accounts/keystore/crypto_data.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/passphrase.h"
#include "accounts/keystore/scrypt_cost.h"
#include "accounts/sol/sol_chain_adapter.h"
#include "accounts/sol/sol_key.h"
#include "crypto/base58.h"
#include "key_test_support.h"
#include "support/dev_keys.h"
#include "support/mislabelled_key.h"
#include "support/temp_dir.h"

namespace mistrova::accounts::keystore {
namespace {

namespace fs = std::filesystem;
using keytest::bytesOf;
using keytest::fixture;
using keytest::unhex;
using nlohmann::json;

// The low cost keeps the many key derivations in these tests quick. The layout test asserts that
// its N is 4096, because the file size it expects depends on how many digits N has.
const auto kLight = kLightScryptCost;

std::shared_ptr<const IChainAdapter> ethAdapter() { return std::make_shared<eth::EthChainAdapter>(); }
std::shared_ptr<const IChainAdapter> solAdapter() { return std::make_shared<sol::SolChainAdapter>(); }

// Builds the same private key on each call but gives it a new random UUID, so two results share an
// address and differ in their id. The parsed key is dereferenced without a check, so kDevKey has
// to be valid hexadecimal for an acceptable secp256k1 key.
KeyPtr devKey() {
    auto value = eth::EthChainAdapter().BytesToPrivateKey(
        unhex(testing::kDevKey));
    return eth::EthChainAdapter().InitKey(crypto::newRandomUuid(), std::move(*value));
}

// Reduces a decryption to its message so that a test can compare exact text. A success becomes
// "(no error)", so a file that opens when it should be refused shows up as an ordinary mismatch,
// and a test can also ask for success by that text. The Ethereum adapter is fixed here; Solana
// cases call DecryptKey themselves.
std::string errorOf(std::string_view keyJson, std::string_view password) {
    auto key = DecryptKey(keyJson, password, eth::EthChainAdapter());
    return key ? std::string("(no error)") : key.error().message;
}

// A light, valid version-3 file to take apart in the refusal cases.
json lightKeyFile() {
    // The password is "pw", which callers must repeat when they open the file. Each call encrypts
    // afresh and returns its own JSON object, so edits made by one case cannot reach another.
    auto text = EncryptKey(*devKey(), "pw", kLight.n, kLight.p);
    return json::parse(*text);
}

// The set sorts names by character code, and '.' (0x2E) comes before 'U' (0x55).
// FailedVerificationLeavesTargetUntouched relies on this to find the hidden temporary file at
// begin().
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(KeyFile, PublishedVersion3Vectors) {
    const auto vectors = fixture("web3-secret-storage-v3.json");
    for (const char* kdf : {"scrypt", "pbkdf2"}) {  // the scrypt one has r = 1, p = 8, N = 2^18
        // With N = 2^18 and r = 1, scrypt needs 128 * N * r = 32 MiB, well below the 1024 MiB
        // limit that the refusal cases run into.
        auto key = DecryptKey(vectors[kdf].dump(), vectors["password"].get<std::string>(), eth::EthChainAdapter());
        ASSERT_TRUE(key.has_value()) << kdf << ": " << key.error().message;
        EXPECT_EQ(toHex((*key)->GetByte().span()), vectors["privateKey"].get<std::string>()) << kdf;
        EXPECT_TRUE((*key)->Is(vectors["address"].get<std::string>())) << kdf;
        EXPECT_EQ((*key)->GetID(), "3198bc9c-6672-5ab3-d995-4942343ae5b6");
        // A wrong password has to give the general decryption error for both derivations, not a
        // message that depends on the kdf.
        EXPECT_EQ(errorOf(vectors[kdf].dump(), "wrongpassword"), ErrDecrypt().message) << kdf;
    }
}

// The window runs in the user's locale, and in Turkish the lower case of
// 'I' is not 'i': member names written in capitals by another tool are
// still matched, ignoring ASCII case only.
TEST(KeyFile, CapitalMemberNamesReadInATurkishLocale) {
    // Declared before backToC, so it is destroyed after it: the locale is put back to "C" and
    // LOCPATH is unset before the folder holding the locale is removed.
    testing::TempDir dir;
    const fs::path locales = dir.path() / "locale";
    fs::create_directories(locales);
    // Made here: a test machine has few locales installed.
    const std::string make = "localedef -i tr_TR -f UTF-8 '" + (locales / "tr_TR.UTF-8").string() + "' >/dev/null 2>&1";
    (void)std::system(make.c_str());
    ASSERT_TRUE(fs::is_directory(locales / "tr_TR.UTF-8")) << "localedef could not make tr_TR.UTF-8";

    // The file is encrypted before the locale changes, so only the reading below runs under
    // Turkish rules.
    json file = lightKeyFile();
    json crypto = file["crypto"];
    // The inner name is capitalised too, since "IV" contains the letter in question, as do "ID",
    // "VERSION" and "CIPHER".
    crypto["CIPHERPARAMS"] = json{{"IV", crypto["cipherparams"]["iv"]}};
    crypto["CIPHERTEXT"] = crypto["ciphertext"];
    crypto["CIPHER"] = crypto["cipher"];
    crypto["KDFPARAMS"] = crypto["kdfparams"];
    // JSON member names are case-sensitive here, so this removes just the lower-case originals. If
    // they stayed, the reader could find them and the test would pass without matching any
    // capitals. "kdf" and "mac" keep their usual spelling.
    for (const char* name : {"cipherparams", "ciphertext", "cipher", "kdfparams"}) crypto.erase(name);
    json capitals = {{"address", file["address"]}, {"CRYPTO", crypto}, {"ID", file["id"]}, {"VERSION", 3}};

    ::setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr);
    // A failed ASSERT returns from the test at once, and the locale belongs to the whole process.
    // Restoring it in a destructor keeps a failure here from changing how later tests behave.
    struct BackToC {
        ~BackToC() {
            std::setlocale(LC_ALL, "C");
            ::unsetenv("LOCPATH");
        }
    } backToC;
    // Without this check the test could pass in a locale that lowers 'I' in the ordinary way, and
    // would then prove nothing about Turkish.
    ASSERT_NE(std::tolower('I'), 'i') << "the locale does not lower 'I' the Turkish way";

    auto key = DecryptKey(capitals.dump(), "pw", eth::EthChainAdapter());
    ASSERT_TRUE(key.has_value()) << key.error().message;
    EXPECT_EQ(toHex((*key)->GetByte().span()), testing::kDevKey);
    EXPECT_EQ((*key)->GetID(), file["id"].get<std::string>());
}

// Made by tests/fixtures/make_v1_keyfile.py with Python's scrypt and AES and
// its own Keccak (no published version-1 file is among the vectors).
TEST(KeyFile, Version1File) {
    const auto v1 = fixture("keyfile-v1.json");
    auto key = DecryptKey(v1["keyfile"].dump(), v1["password"].get<std::string>(), eth::EthChainAdapter());
    ASSERT_TRUE(key.has_value()) << key.error().message;
    EXPECT_EQ(toHex((*key)->GetByte().span()), v1["privateKey"].get<std::string>());
    // The address is compared in its mixed-case form, so the capitals derived for the checksum are
    // checked as well as the digits.
    EXPECT_EQ((*key)->GetStringAddress(), "0x2c7536E3605D9C16a7a3D7b1898e529396a65c23");
    EXPECT_EQ((*key)->GetID(), v1["keyfile"]["id"].get<std::string>());
    EXPECT_EQ(errorOf(v1["keyfile"].dump(), "not it"), ErrDecrypt().message);
}

TEST(CryptoData, RoundTripsAndFreshRandomness) {
    // The empty text matters because a wrong password then yields no garbled bytes to notice; only
    // the MAC can tell that the password is wrong.
    for (const std::string& plain : {std::string("secret note"), std::string()}) {
        auto record = EncryptDataV3(bytesOf(plain), bytesOf("pass"), kLight.n, kLight.p);
        ASSERT_TRUE(record.has_value());
        // CTR mode adds no padding, so the ciphertext is as long as the plain text and its
        // hexadecimal form twice that: 11 bytes of "secret note" give 22 digits, and the empty
        // text gives none.
        EXPECT_EQ(record->CipherText.size(), plain.size() * 2);
        // Going through text and back puts the writer and the parser of the record into the round
        // trip as well as the cipher.
        auto back = DecryptDataV3(*cryptoJsonFromText(cryptoJsonToText(*record)), "pass");
        ASSERT_TRUE(back.has_value()) << back.error().message;
        EXPECT_EQ(std::string(back->span().begin(), back->span().end()), plain);
        // The password differs only by a trailing space, so this would succeed if passwords were
        // trimmed.
        auto wrong = DecryptDataV3(*record, "pass ");
        ASSERT_FALSE(wrong.has_value());
        EXPECT_EQ(wrong.error(), ErrDecrypt());
    }
    // Equal text and equal password must still give unrelated records. A repeated key and IV in
    // CTR mode would repeat the keystream, and two ciphertexts would then reveal the XOR of their
    // plain texts.
    auto a = EncryptDataV3(bytesOf("same"), bytesOf("pw"), kLight.n, kLight.p);
    auto b = EncryptDataV3(bytesOf("same"), bytesOf("pw"), kLight.n, kLight.p);
    EXPECT_NE(a->KDFParams["salt"], b->KDFParams["salt"]);
    EXPECT_NE(a->CipherParams.IV, b->CipherParams.IV);
    EXPECT_NE(a->CipherText, b->CipherText);
    EXPECT_NE(a->MAC, b->MAC);
    // rfind with position 0 can match only at the start, so this pins the order of the first two
    // members in the written text.
    EXPECT_EQ(cryptoJsonToText(*a).rfind("{\"cipher\":\"aes-128-ctr\",\"ciphertext\":\"", 0), 0u);
    EXPECT_EQ(EncryptDataV3(bytesOf("x"), bytesOf("pw"), 1000, 1).error().message,
              "scrypt: N must be > 1 and a power of 2");
}

TEST(KeyFile, VersionErrors) {
    json file = lightKeyFile();
    file["version"] = 4;
    EXPECT_EQ(errorOf(file.dump(), "pw"), "version not supported: 4");
    // A missing version reads as 0 and is refused; it does not fall back to version 1 or 3.
    file.erase("version");
    EXPECT_EQ(errorOf(file.dump(), "pw"), "version not supported: 0");
    // Read as version 1, which ignores "cipher": the MAC matches, the CBC
    // padding of what is really CTR output does not. A random file's CBC
    // reading has valid padding about once in 256, so this one is fixed
    // (written by ethers, salt and IV all 0x01; its CBC padding is invalid).
    file = json::parse(R"({"address":"f39fd6e51aad88f6f4ce6ab8827279cfffb92266",
        "id":"9bb0f387-7314-43b9-b602-6354c25078cd","version":3,"Crypto":{"cipher":"aes-128-ctr",
        "cipherparams":{"iv":"01010101010101010101010101010101"},
        "ciphertext":"3efe1449a55c6970e351636d37363ae2320ecad2da5c2062a447a4f944f65e88","kdf":"scrypt",
        "kdfparams":{"salt":"0101010101010101010101010101010101010101010101010101010101010101","n":4096,
        "dklen":32,"p":1,"r":8},"mac":"f05a7b309a9e394f0db84a0e156ad7b3fcd38ebebc1b958a2559796aba3121b2"}})");
    ASSERT_EQ(errorOf(file.dump(), "pw"), "(no error)") << "the fixed file opens as version 3";
    // Version 1 is selected by the string "1", whereas version 3 is written as a number.
    file["version"] = "1";
    file["Crypto"]["cipher"] = "none";
    EXPECT_EQ(errorOf(file.dump(), "pw"), ErrDecrypt().message);
    // Dropping two hexadecimal digits removes one byte, leaving 31 of the 32. The changed
    // ciphertext no longer fits its MAC either, so getting the length message shows that the
    // length is checked before a MAC mismatch is reported.
    file["Crypto"]["ciphertext"] = file["Crypto"]["ciphertext"].get<std::string>().substr(2);
    EXPECT_EQ(errorOf(file.dump(), "pw"), "ciphertext is not a multiple of the 16-byte block size");
}

// Every refusal below comes from the record itself. The scrypt cost is set
// to N = 2^40 where the case is about another member, so a derivation
// started before the check would fail with the memory message instead.
TEST(KeyFile, MalformedRecordsAreRefusedBeforeDerivation) {
    // The edit receives the "crypto" object of a valid file, and error is the whole message
    // expected, not a part of it.
    struct Case { const char* what; std::function<void(json&)> edit; std::string error; };
    // With the file's r = 8, scrypt would need 128 * 8 * 2^40 = 2^50 bytes, far over the 1024 MiB
    // limit.
    const double huge = 1099511627776.0;  // 2^40
    // The pbkdf2 cases keep the salt and dklen of the scrypt file and add only "c" and "prf". In
    // the "prf" case the count is a valid 1, so the refusal can come only from the PRF name. For
    // "zz" the message names the first bad character, 'z', which is U+007a.
    const std::vector<Case> cases = {
        {"cipher", [&](json& c) { c["kdfparams"]["n"] = huge; c["cipher"] = "aes-256-cbc"; },
         "cipher not supported: aes-256-cbc"},
        {"IV length", [&](json& c) { c["kdfparams"]["n"] = huge; c["cipherparams"]["iv"] = "00112233"; },
         "cipherparams: \"iv\" must be 16 bytes"},
        {"MAC hex", [](json& c) { c["mac"] = "zz"; }, "encoding/hex: invalid byte: U+007a"},
        {"salt type", [](json& c) { c["kdfparams"]["salt"] = 5; }, "kdfparams: \"salt\" must be a string"},
        {"dklen type", [](json& c) { c["kdfparams"]["dklen"] = "32"; }, "kdfparams: \"dklen\" must be a number"},
        {"n type", [](json& c) { c["kdfparams"]["n"] = "1024"; }, "kdfparams: \"n\" must be a number"},
        {"r missing", [](json& c) { c["kdfparams"].erase("r"); }, "kdfparams: \"r\" must be a number"},
        {"p negative", [](json& c) { c["kdfparams"]["p"] = -1; }, "kdfparams: \"p\" must not be negative"},
        {"dklen short", [](json& c) { c["kdfparams"]["dklen"] = 16; }, "derived key length 16 is below 32"},
        {"N 2^40", [&](json& c) { c["kdfparams"]["n"] = huge; },
         "scrypt: parameters need more than 1024 MiB of memory"},
        {"N not a power of two", [](json& c) { c["kdfparams"]["n"] = 1000; }, "scrypt: N must be > 1 and a power of 2"},
        {"kdf", [](json& c) { c["kdf"] = "argon2id"; }, "unsupported KDF: argon2id"},
        {"prf", [](json& c) { c["kdf"] = "pbkdf2"; c["kdfparams"]["c"] = 1; c["kdfparams"]["prf"] = "hmac-sha1"; },
         "unsupported PBKDF2 PRF: hmac-sha1"},
        {"pbkdf2 count", [](json& c) { c["kdf"] = "pbkdf2"; c["kdfparams"]["c"] = 1e12; c["kdfparams"]["prf"] = "hmac-sha256"; },
         "pbkdf2: iteration count 1000000000000 exceeds 10000000"},
        {"c type", [](json& c) { c["kdf"] = "pbkdf2"; c["kdfparams"]["c"] = nullptr; c["kdfparams"]["prf"] = "hmac-sha256"; },
         "kdfparams: \"c\" must be a number"},
    };
    for (const Case& c : cases) {
        // A new file for each case keeps the edits from adding up, and the password is the right
        // one, so the edit alone causes the refusal.
        json file = lightKeyFile();
        c.edit(file["crypto"]);
        EXPECT_EQ(errorOf(file.dump(), "pw"), c.error) << c.what;
    }
}

// Numbers written as floating point (as other writers do) are read by their integral part.
TEST(KeyFile, FloatingPointParametersAreAccepted) {
    json file = lightKeyFile();
    file["crypto"]["kdfparams"]["n"] = static_cast<double>(kLight.n);
    file["crypto"]["kdfparams"]["dklen"] = 32.0;
    file["version"] = 3.0;
    // Success proves more than that the types were accepted: an N or dklen read as another value
    // would derive a different key, and the MAC would not match.
    auto key = DecryptKey(file.dump(), "pw", eth::EthChainAdapter());
    ASSERT_TRUE(key.has_value()) << key.error().message;
}

TEST(KeyFile, SolanaMaterialMustBeAValidKey) {
    // A file whose MAC matches but whose payload is only a 32-byte seed.
    const auto seed = unhex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    // The encryption itself is correct, so decryption gets past the MAC and the refusal comes from
    // turning the payload into a Solana key. Such a key is 64 bytes, the 32-byte seed followed by
    // the 32-byte public key.
    auto crypto = EncryptDataV3(seed, bytesOf("pw"), kLight.n, kLight.p);
    EncryptedKeyJSONV3 record{"x", std::move(*crypto), crypto::newRandomUuid().str(), 3};
    auto key = DecryptKey(encryptedKeyV3ToText(record), "pw", sol::SolChainAdapter());
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error().message, "invalid key: invalid private key size, expected 64, got 32");
}

// Each test gets its own temporary folder. dir() names a subfolder that does not exist at first,
// so a test that does not create it also exercises its creation by the store.
class Storage : public ::testing::Test {
protected:
    testing::TempDir tmp;
    std::string dir() const { return tmp.str() + "/keys"; }
};

// The layout of a written file, at the light cost: the cost is a number the
// store is handed and writes back (the cost the program writes is the
// host's and the data space's own tests). The light N has two digits fewer
// than the standard 262144, so the file is 493 - 2 bytes.
TEST_F(Storage, EthereumKeyFileLayout) {
    KeyStorePassphrase storage(dir(), kLight.n, kLight.p, ethAdapter());
    KeyPtr key = devKey();
    const std::string name = keyFileName(key->GetStringAddress());
    const std::string path = storage.JoinPath(name);
    ASSERT_TRUE(storage.StoreKey(path, *key, "pw").has_value());

    // Stops the test early if the light cost changes, since the size below counts on N having four
    // digits.
    ASSERT_EQ(kLight.n, 4096u);
    // The exact size catches a member added, dropped or written with different spacing, which the
    // parsed checks below would miss.
    EXPECT_EQ(fs::file_size(path), 493u - 2u);
    EXPECT_TRUE(std::regex_match(
        name, std::regex(R"(UTC--\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.\d{9}Z--0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266)")))
        << name;
    const json file = json::parse(*readWholeFile(path));
    EXPECT_EQ(file["address"], "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");
    EXPECT_EQ(file["crypto"]["kdfparams"]["n"], 4096);
    EXPECT_EQ(file["crypto"]["kdfparams"]["r"], 8);
    EXPECT_EQ(file["version"], 3);
    EXPECT_EQ(namesIn(dir()), std::set<std::string>{name});  // no temporary file left

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: the owner alone may read and
    // write the file, and the folder, which StoreKey had to create, is open to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Storage, SolanaKeyFileCarries64Bytes) {
    KeyStorePassphrase storage(dir(), kLight.n, kLight.p, solAdapter());
    auto key = sol::SolChainAdapter().NewKey(crypto::systemRandom());
    const std::string path = storage.JoinPath("UTC--sol");
    ASSERT_TRUE(storage.StoreKey(path, **key, "pw").has_value());
    const json file = json::parse(*readWholeFile(path));
    // 64 bytes of key material become 128 hexadecimal digits; a file holding just the seed would
    // have 64.
    EXPECT_EQ(file["crypto"]["ciphertext"].get<std::string>().size(), 128u);
    EXPECT_EQ(file["address"], crypto::base58Encode((*key)->GetByteAddress()));
    // The address read from the file is passed back in, so the stored base58 text must also
    // satisfy the address check in GetKey.
    auto back = storage.GetKey(file["address"].get<std::string>(), path, "pw");
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(toHex((*back)->GetByte().span()), toHex((*key)->GetByte().span()));
}

TEST_F(Storage, GetKeyChecksTheAddress) {
    KeyStorePassphrase storage(dir(), kLight.n, kLight.p, ethAdapter());
    KeyPtr key = devKey();
    const std::string path = storage.JoinPath("UTC--dev");
    ASSERT_TRUE(storage.StoreKey(path, *key, "pw").has_value());
    // One address in three spellings: with the checksum capitals, in lower case without a prefix,
    // and all in capitals including "0X". GetKey must treat them as equal.
    for (const char* same : {"0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266", "f39fd6e51aad88f6f4ce6ab8827279cfffb92266",
                             "0XF39FD6E51AAD88F6F4CE6AB8827279CFFFB92266"}) {
        EXPECT_TRUE(storage.GetKey(same, path, "pw").has_value()) << same;
    }
    const std::string other = "0x70997970C51812dc3A010C7d01b50e0d17dc79C8";
    auto mismatch = storage.GetKey(other, path, "pw");
    ASSERT_FALSE(mismatch.has_value());
    // The message shows the hexadecimal codes of the address's characters, not the address itself:
    // "0x" becomes 3078, so 42 characters turn into 84 digits.
    EXPECT_EQ(mismatch.error().message, "key content mismatch: have account " +
                                            toHex(std::string_view("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266")) +
                                            ", want " + toHex(std::string_view(other)));
    // Both the address and the password are wrong here, and the password error wins: the address
    // is compared only after decryption has succeeded.
    EXPECT_EQ(storage.GetKey(other, path, "wrong").error(), ErrDecrypt());
    EXPECT_FALSE(storage.GetKey(other, dir() + "/missing", "pw").has_value());
}

TEST_F(Storage, FailedVerificationLeavesTargetUntouched) {
    KeyStorePassphrase storage(dir(), kLight.n, kLight.p, ethAdapter());
    // The folder and a target file are made beforehand, so that the test can tell an untouched
    // target from one that was replaced. The inner block closes the stream, which writes the
    // content out before StoreKey runs.
    fs::create_directories(dir());
    const std::string path = dir() + "/UTC--target";
    { std::ofstream(path) << "previous content"; }

    auto value = eth::secp256k1KeyFromBytes(unhex(testing::kDevKey));
    // This key encrypts normally, but the address it gives does not match its private key, so
    // reading the written file back ends in the same "key content mismatch" that GetKey reports.
    // The rename must then not happen.
    testing::MislabelledKey key(crypto::newRandomUuid(), std::move(*value));
    auto stored = storage.StoreKey(path, key, "pw");
    ASSERT_FALSE(stored.has_value());
    const std::string& message = stored.error().message;
    EXPECT_EQ(message.rfind("An error was encountered when saving and verifying the keystore file. \n"
                            "This indicates that the keystore is corrupted. \nThe corrupted file is stored at \n",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("Please file a ticket at:\n\n" + std::string(kIssueTrackerUrl) +
                           ".The error was : key content mismatch"),
              std::string::npos)
        << message;
    EXPECT_EQ(*readWholeFile(path), "previous content");
    // The temporary file stays for inspection, hidden from scans.
    auto names = namesIn(dir());
    // Exactly the old target and one temporary file: nothing was renamed over the target and
    // nothing was deleted.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.begin()->rfind(".UTC--target.tmp", 0), 0u);
}

TEST(KeyFileName, TimeStampForm) {
    using namespace std::chrono;
    // The 42 nanoseconds must be padded to nine digits. The cast brings the value to the clock's
    // own resolution, so on a system clock coarser than nanoseconds those digits would be cut off.
    const auto when = sys_days{year{2024} / 3 / 9} + hours{7} + minutes{5} + seconds{2} + nanoseconds{42};
    EXPECT_EQ(toISO8601(time_point_cast<system_clock::duration>(when)), "2024-03-09T07-05-02.000000042Z");
}

TEST(TemporaryKeyFile, MakesFoldersPrivate) {
    testing::TempDir tmp;
    // Both "a" and "a/b" are missing, so more than one level has to be created. The check below
    // looks at the outer one, which would show if only the last folder were made private.
    const std::string target = tmp.str() + "/a/b/UTC--x";
    auto path = writeTemporaryKeyFile(target, "content");
    ASSERT_TRUE(path.has_value()) << path.error().message;
    // The temporary file has to sit beside its target, because a rename can replace a file in one
    // step only within the same file system.
    EXPECT_EQ(fs::path(*path).parent_path(), fs::path(target).parent_path());
    EXPECT_EQ(*readWholeFile(*path), "content");
    struct stat st {};
    ASSERT_EQ(::stat((tmp.str() + "/a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(path->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace mistrova::accounts::keystore
