#pragma once
// Recovery phrases: entropy <-> words with the checksum, reading a phrase
// as people type it, and the seed a phrase and passphrase give.
#include <cstddef>
#include <expected>
#include <optional>
#include <span>

#include "accounts/phrase/word_lists.h"
#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova::accounts::phrase {

// 16, 20, 24, 28 or 32 bytes of entropy -> 12 to 24 words of the list,
// separated by one ASCII space. Error: "entropy must be 16 to 32 bytes, a multiple of 4".
[[nodiscard]] Result<SecureString> phraseOfEntropy(std::span<const std::uint8_t> entropy, WordList list);

// Why a typed phrase was refused, for the caller to choose its answer.
enum class PhraseProblem {
    notText,       // not UTF-8
    wordCount,     // not 12, 15, 18, 21 or 24 words
    unknownWord,   // a word in no list (position says which)
    wrongChecksum, // every word known, the checksum does not hold
};

struct PhraseError {
    PhraseProblem problem;
    std::size_t position = 0;  // unknownWord: 1-based position of the first word not in the list
    std::size_t words = 0;     // the number of words read
};

struct ReadPhrase {
    WordList list;
    SecureBytes entropy;
    // NFKD, words separated by one ASCII space: the text the seed is made from.
    SecureString phrase;
};

// Reads a phrase in any of the three lists: NFKD first, then words split at
// runs of white space of any width. The list is the one holding the longest
// run of the phrase's first words; an unknown word is named by its position
// in that list's reading. A phrase whose words all lie in both Chinese lists
// is accepted when the checksum holds in either.
[[nodiscard]] std::expected<ReadPhrase, PhraseError> readPhrase(std::string_view text);

// PBKDF2-HMAC-SHA512(NFKD phrase, "mnemonic" + NFKD passphrase, 2048), 64 bytes.
// Error: "not UTF-8 text" for either.
[[nodiscard]] Result<SecureBytes> seedOfPhrase(std::string_view phrase, std::string_view passphrase);

}  // namespace mistrova::accounts::phrase
