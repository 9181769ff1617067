#pragma once
// The wallet's recovery phrase and the accounts it gives on both chains:
// a new phrase for the user to write down, the import that stores it and
// makes index 0 of both chains, the next account of a chain, and the phrase
// shown again. The keys it makes are ordinary key files in each chain's key
// store, so every other account function works on them unchanged. Each
// function answers the envelope, its data as the detail on success.
#include <string>

namespace mistrova::chainaccounts {

// Start-up: the phrase folder is dir + "/account/phrase" (made when a phrase is stored).
void openPhraseStore(const std::string& dir);

// language "en", "zh-CN" or "zh-TW"; words "12" or "24". Fresh entropy from
// the system's secure random source; nothing is stored.
[[nodiscard]] std::string newPhrase(const std::string& language, const std::string& words);

// Reads the phrase in any of the three lists, stores it under the password
// and writes index 0 of both chains as key files named name and name + " SOL".
// Detail {"eth": address, "sol": address}. The same phrase (and passphrase)
// again answers the same and changes nothing; another answers PhraseHeldAlready.
[[nodiscard]] std::string importPhrase(const std::string& phrase, const std::string& passphrase,
                                       const std::string& password, const std::string& name);

// type "eth" or "sol": the first index whose address the key store does not
// hold, written as a key file under the password and named. Detail: the address.
[[nodiscard]] std::string deriveAccount(const std::string& type, const std::string& password,
                                        const std::string& name);

// The stored phrase, for display, once the password opens it.
[[nodiscard]] std::string exportPhrase(const std::string& password);

}  // namespace mistrova::chainaccounts
