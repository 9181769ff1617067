#include "chainaccounts/phrase_accounts.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "accounts/keystore/folder_lock.h"
#include "accounts/keystore/phrase_store.h"
#include "accounts/phrase/phrase.h"
#include "accounts/phrase/phrase_keys.h"
#include "base/fs.h"
#include "base/wipe_on_exit.h"
#include "chainaccounts/chain_kinds.h"
#include "common/account_key.h"
#include "common/account_names.h"
#include "common/msg.h"
#include "crypto/random.h"
#include "crypto/uuid.h"

namespace mistrova::chainaccounts {
namespace {

using accounts::keystore::FolderLock;
using accounts::keystore::PhraseAddresses;
using accounts::keystore::PhraseSecret;
using accounts::keystore::PhraseStore;
using namespace accounts::phrase;

// Accounts are looked for this far before the search gives up: far beyond
// what anyone derives by hand, and short enough to answer in seconds.
constexpr std::uint32_t kIndexSearchLimit = 10'000;

// Set at start-up, before the call worker starts; calls run one at a time
// under the mutex after that.
std::optional<PhraseStore> g_store;
std::mutex g_mutex;

// The key of index i of a chain, ready for its key store; the caller wipes it.
Result<accounts::KeyPtr> keyAt(ChainKind kind, accounts::keystore::KeyStore& ks, const SecureBytes& seed,
                               std::uint32_t index) {
    auto material = kind == ChainKind::Eth ? ethSecretAt(seed.span(), index) : solKeyAt(seed.span(), index);
    if (!material) return fail(material.error());
    auto value = ks.adapter().BytesToPrivateKey(material->span());
    if (!value) return fail(value.error());
    accounts::KeyPtr key = ks.adapter().InitKey(crypto::newRandomUuid(), std::move(*value));
    if (!key) return fail("the derived key is not of this chain");
    return key;
}

// The key file of the key under the password; an address that has one
// already keeps it (an import cut short, or the key imported by hand).
Status storeKey(accounts::keystore::KeyStore& ks, accounts::Key& key, const std::string& password) {
    auto stored = ks.ImportKey(key, password);
    if (!stored && !stored.error().is(ErrorKind::alreadyExists)) return fail(stored.error());
    return {};
}

// Names an account that has no name yet: an import cut short after naming
// it must not fail on its own name when it is run again.
std::string nameIfUnnamed(const std::string& address, const std::string& name) {
    if (!getAccountName(address).empty()) return GetResult(MsgCode::Success);
    return nameNewAccount(address, name);
}

std::string answerOfProblem(const PhraseError& error) {
    switch (error.problem) {
        case PhraseProblem::notText: return GetResult(MsgCode::PhraseNotText);
        case PhraseProblem::wordCount: return GetResult(MsgCode::PhraseWordCount, std::to_string(error.words));
        case PhraseProblem::unknownWord: return GetResult(MsgCode::PhraseWordUnknown, std::to_string(error.position));
        case PhraseProblem::wrongChecksum: break;
    }
    return GetResult(MsgCode::PhraseChecksumWrong);
}

std::string addressesRecord(const PhraseAddresses& addresses) {
    nlohmann::ordered_json record;
    record["eth"] = addresses.eth;
    record["sol"] = addresses.sol;
    return record.dump();
}

bool succeeded(const std::string& envelope) { return envelope == GetResult(MsgCode::Success); }

}  // namespace

void openPhraseStore(const std::string& dir) {
    const std::lock_guard lock(g_mutex);
    g_store.emplace(dir + "/account/phrase");
}

std::string newPhrase(const std::string& language, const std::string& words) {
    const auto list = wordListOfLanguage(language);
    if (!list || (words != "12" && words != "24")) return GetResult(MsgCode::PhraseOptionsWrong);
    SecureBytes entropy(words == "12" ? 16 : 32);
    crypto::secureRandom(entropy.span());
    auto phrase = phraseOfEntropy(entropy.span(), *list);
    if (!phrase) return GetResult(MsgCode::Failed, phrase.error().message);
    return DataResult(std::string(phrase->str()));
}

std::string importPhrase(const std::string& phrase, const std::string& passphrase, const std::string& password,
                         const std::string& name) {
    auto read = readPhrase(phrase);
    if (!read) return answerOfProblem(read.error());
    auto seed = seedOfPhrase(read->phrase.str(), passphrase);
    if (!seed) return GetResult(MsgCode::Failed, seed.error().message);

    const std::lock_guard lock(g_mutex);
    auto* ethStore = accountsOf(ChainKind::Eth).keyStore();
    auto* solStore = accountsOf(ChainKind::Sol).keyStore();
    if (!g_store || ethStore == nullptr || solStore == nullptr) return GetResult(MsgCode::Failed, noKeyStoreText());
    auto ethKey = keyAt(ChainKind::Eth, *ethStore, *seed, 0);
    if (!ethKey) return GetResult(MsgCode::Failed, ethKey.error().message);
    const WipeOnExit wipeEth([&ethKey] { (*ethKey)->ZeroKey(); });
    auto solKey = keyAt(ChainKind::Sol, *solStore, *seed, 0);
    if (!solKey) return GetResult(MsgCode::Failed, solKey.error().message);
    const WipeOnExit wipeSol([&solKey] { (*solKey)->ZeroKey(); });
    const PhraseAddresses addresses{(*ethKey)->GetStringAddress(), (*solKey)->GetStringAddress()};

    // Another copy of the program on this home waits here until this import is whole.
    if (auto made = makePrivateDir(g_store->folder()); !made) return GetResult(MsgCode::Failed, made.error().message);
    const FolderLock folderLock(g_store->folder());
    auto held = g_store->addresses();
    if (!held) return GetResult(MsgCode::Failed, held.error().message);
    if (*held) {
        if (**held == addresses) return DataResult(addressesRecord(addresses));
        return GetResult(MsgCode::PhraseHeldAlready);
    }

    // Key files first: a phrase stored without them would make the next
    // import of the same phrase a success that changes nothing.
    if (auto ok = storeKey(*ethStore, **ethKey, password); !ok) return GetResult(MsgCode::Failed, ok.error().message);
    if (auto ok = storeKey(*solStore, **solKey, password); !ok) return GetResult(MsgCode::Failed, ok.error().message);

    const PhraseSecret secret{std::move(*seed), std::move(read->phrase)};
    if (auto stored = g_store->store(addresses, secret, password); !stored) {
        if (stored.error().is(ErrorKind::alreadyExists)) return GetResult(MsgCode::PhraseHeldAlready);
        return GetResult(MsgCode::Failed, stored.error().message);
    }
    // Names last: the accounts and the phrase are whole whatever the names
    // answer (codes 3 and 4 say so to the user).
    const std::string ethNamed = nameIfUnnamed(addresses.eth, name);
    if (!succeeded(ethNamed)) return ethNamed;
    const std::string solNamed = nameIfUnnamed(addresses.sol, name + " SOL");
    if (!succeeded(solNamed)) return solNamed;
    return DataResult(addressesRecord(addresses));
}

std::string deriveAccount(const std::string& type, const std::string& password, const std::string& name) {
    if (type != "eth" && type != "sol") return GetResult(MsgCode::AccountTypeUnknown);
    const ChainKind kind = type == "eth" ? ChainKind::Eth : ChainKind::Sol;
    const std::lock_guard lock(g_mutex);
    auto* ks = accountsOf(kind).keyStore();
    if (!g_store || ks == nullptr) return GetResult(MsgCode::Failed, noKeyStoreText());
    auto held = g_store->addresses();
    if (!held) return GetResult(MsgCode::Failed, held.error().message);
    if (!*held) return GetResult(MsgCode::PhraseNotHeld);
    auto secret = g_store->open(password);
    if (!secret) return GetResult(MsgCode::Failed, secret.error().message);

    for (std::uint32_t index = 0; index < kIndexSearchLimit; ++index) {
        auto key = keyAt(kind, *ks, secret->seed, index);
        if (!key) continue;  // an index that gives no key is skipped, as the derivation rules say
        const WipeOnExit wipeKey([&key] { (*key)->ZeroKey(); });
        const std::string address = (*key)->GetStringAddress();
        if (ks->HasAddress(address)) continue;
        auto stored = ks->ImportKey(**key, password);
        if (!stored) {
            // Another copy of the program wrote this index a moment ago.
            if (stored.error().is(ErrorKind::alreadyExists)) continue;
            return GetResult(MsgCode::Failed, stored.error().message);
        }
        const std::string named = nameNewAccount(address, name);
        if (!succeeded(named)) return named;
        return DataResult(address);
    }
    return GetResult(MsgCode::Failed, "no free account index below " + std::to_string(kIndexSearchLimit));
}

std::string exportPhrase(const std::string& password) {
    const std::lock_guard lock(g_mutex);
    if (!g_store) return GetResult(MsgCode::Failed, noKeyStoreText());
    auto held = g_store->addresses();
    if (!held) return GetResult(MsgCode::Failed, held.error().message);
    if (!*held) return GetResult(MsgCode::PhraseNotHeld);
    auto secret = g_store->open(password);
    if (!secret) return GetResult(MsgCode::Failed, secret.error().message);
    return DataResult(std::string(secret->phrase.str()));
}

}  // namespace mistrova::chainaccounts
