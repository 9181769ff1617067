#pragma once
// The wallet's one recovery phrase on disk: dir/account/phrase/phrase.json,
// its secret part encrypted exactly as a key file's key is (the key-file
// scrypt cost and cipher section), written whole through a hidden temporary
// file that is read back and verified before it is renamed into place, 0600
// in a 0700 folder. The file also carries the addresses of index 0 of both
// chains in the clear: they are public already (the key files are named
// after them), and they tell whether a phrase offered again is this one
// without a password.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova::accounts::keystore {

struct PhraseAddresses {
    std::string eth;  // index 0 of m/44'/60'/0'/0/i
    std::string sol;  // index 0 of m/44'/501'/i'/0'
    bool operator==(const PhraseAddresses&) const = default;
};

struct PhraseSecret {
    SecureBytes seed;     // 64 bytes: what accounts are derived from
    SecureString phrase;  // the words, for the user to write down again
};

class PhraseStore {
public:
    // folder: dir + "/account/phrase"
    explicit PhraseStore(std::string folder);

    [[nodiscard]] const std::string& folder() const { return folder_; }
    [[nodiscard]] std::string filePath() const;

    // The addresses of the stored phrase; nothing when no phrase is stored.
    // Errors: a file that cannot be read or is not a phrase record.
    [[nodiscard]] Result<std::optional<PhraseAddresses>> addresses() const;

    // Stores the phrase under the password at the key-file cost. The caller
    // holds the folder (FolderLock) and has checked that none is stored;
    // an existing file is still never replaced (alreadyExists).
    [[nodiscard]] Status store(const PhraseAddresses& addresses, const PhraseSecret& secret,
                               std::string_view password) const;

    // Decrypts the stored phrase. Errors: "no recovery phrase is stored",
    // ErrDecrypt() for a wrong password, a damaged record.
    [[nodiscard]] Result<PhraseSecret> open(std::string_view password) const;

private:
    std::string folder_;
};

}  // namespace mistrova::accounts::keystore
