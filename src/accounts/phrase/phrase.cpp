/*
 * Turns entropy into a phrase, reads a typed phrase back into entropy, and stretches a phrase into
 * a seed. A phrase is treated as one bit string, the entropy followed by the leading bits of its
 * SHA-256, cut into 11-bit word numbers. Reading normalizes and splits the text first, then looks
 * for a list that knows all the words and under which the checksum holds. The seed step works on
 * the normalized text alone and checks neither words nor checksum.
 */
#include "accounts/phrase/phrase.h"

#include <algorithm>
#include <string>
#include <vector>

#include "accounts/phrase/nfkd.h"
#include "crypto/sha2.h"

namespace mistrova::accounts::phrase {
namespace {

constexpr std::size_t kBitsPerWord = 11;
constexpr std::uint32_t kSeedIterations = 2048;

// A multiple of three makes the bits split evenly: 12 words are 132 bits, 128 of entropy and 4 of
// checksum.
bool isValidWordCount(std::size_t words) { return words >= 12 && words <= 24 && words % 3 == 0; }

// Bit i of the entropy followed by its checksum (the first bits of its SHA-256).
bool bitAt(std::span<const std::uint8_t> entropy, const crypto::Sha256Digest& hash, std::size_t i) {
    // Bits count from the top of each byte. With 16 bytes of entropy, i = 130 lies past bit 127
    // and reads hash[0] at shift 5.
    const std::size_t entropyBits = entropy.size() * 8;
    const std::uint8_t byte = i < entropyBits ? entropy[i / 8] : hash[(i - entropyBits) / 8];
    return ((byte >> (7 - (i % 8))) & 1) != 0;
}

// ASCII white space only: NFKD has already turned the wide spaces (no-break,
// ideographic, the typographic widths) into U+0020.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The returned views point into text, which must outlive them.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        // Trailing white space leaves start equal to i, so no empty word is added.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Counts the leading words the list knows; a result equal to words.size() means it knows them all.
std::size_t knownPrefix(WordList list, const std::vector<std::string_view>& words) {
    std::size_t n = 0;
    while (n < words.size() && indexOfWord(list, words[n])) ++n;
    return n;
}

// The entropy the words carry, or nothing when the checksum does not hold.
std::optional<SecureBytes> entropyOfWords(WordList list, const std::vector<std::string_view>& words) {
    const std::size_t totalBits = words.size() * kBitsPerWord;
    // One bit in 33 is checksum: 24 words give 264 bits, 8 of checksum and 256 of entropy.
    const std::size_t checksumBits = totalBits / 33;
    const std::size_t entropyBits = totalBits - checksumBits;
    SecureBytes bits((totalBits + 7) / 8);
    for (std::size_t w = 0; w < words.size(); ++w) {
        // Dereferenced without a check: readPhrase calls this only after knownPrefix has found
        // every word in the list.
        const std::size_t index = *indexOfWord(list, words[w]);
        for (std::size_t b = 0; b < kBitsPerWord; ++b) {
            if ((index >> (kBitsPerWord - 1 - b)) & 1) {
                // The top bit of the second word (w = 1, b = 0) is bit 11, which is byte 1 under
                // mask 0x10.
                const std::size_t at = w * kBitsPerWord + b;
                bits[at / 8] = static_cast<std::uint8_t>(bits[at / 8] | (0x80 >> (at % 8)));
            }
        }
    }
    SecureBytes entropy(bits.span().first(entropyBits / 8));
    const crypto::Sha256Digest hash = crypto::sha256(entropy.span());
    for (std::size_t i = 0; i < checksumBits; ++i) {
        // at starts at entropyBits, so bitAt takes its bit from the hash and never from the
        // entropy.
        const std::size_t at = entropyBits + i;
        const bool stored = ((bits[at / 8] >> (7 - (at % 8))) & 1) != 0;
        if (stored != bitAt(entropy.span(), hash, at)) return std::nullopt;
    }
    return entropy;
}

// Room for the longest phrase reserved up front: a growing text would leave
// copies of its first words in freed memory.
constexpr std::size_t kLongestPhraseBytes = 24 * 16;

SecureString joined(const std::vector<std::string_view>& words) {
    std::string text;
    text.reserve(kLongestPhraseBytes);
    for (const std::string_view word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return SecureString(std::move(text));
}

}  // namespace

Result<SecureString> phraseOfEntropy(std::span<const std::uint8_t> entropy, WordList list) {
    if (entropy.size() < 16 || entropy.size() > 32 || entropy.size() % 4 != 0) {
        return fail("entropy must be 16 to 32 bytes, a multiple of 4");
    }
    const crypto::Sha256Digest hash = crypto::sha256(entropy);
    // 16 bytes give 128 + 4 = 132 bits, exactly 12 words; the size check above keeps this
    // divisible by 11.
    const std::size_t totalBits = entropy.size() * 8 + entropy.size() / 4;
    const auto words = wordsOf(list);
    std::string text;
    text.reserve(kLongestPhraseBytes);
    for (std::size_t w = 0; w < totalBits / kBitsPerWord; ++w) {
        std::size_t index = 0;
        for (std::size_t b = 0; b < kBitsPerWord; ++b) {
            // Eleven bits, highest first, give a number from 0 to 2047, which is in range for a
            // list of 2048 words.
            index = (index << 1) | (bitAt(entropy, hash, w * kBitsPerWord + b) ? 1 : 0);
        }
        if (w > 0) text += ' ';
        text += words[index];
    }
    return SecureString(std::move(text));
}

std::expected<ReadPhrase, PhraseError> readPhrase(std::string_view text) {
    auto normal = nfkd(text);
    if (!normal) return std::unexpected(PhraseError{PhraseProblem::notText});
    const std::vector<std::string_view> words = splitWords(normal->str());
    if (!isValidWordCount(words.size())) {
        return std::unexpected(PhraseError{PhraseProblem::wordCount, 0, words.size()});
    }
    std::size_t best = 0;
    for (const WordList list : kAllWordLists) best = std::max(best, knownPrefix(list, words));
    // best words are known, so the first unknown one has 1-based position best + 1.
    if (best < words.size()) return std::unexpected(PhraseError{PhraseProblem::unknownWord, best + 1, words.size()});
    for (const WordList list : kAllWordLists) {
        if (knownPrefix(list, words) != words.size()) continue;
        // A failed checksum moves on to the next list: the same words can have other numbers
        // there, and so carry other entropy.
        if (auto entropy = entropyOfWords(list, words)) {
            return ReadPhrase{list, std::move(*entropy), joined(words)};
        }
    }
    return std::unexpected(PhraseError{PhraseProblem::wrongChecksum, 0, words.size()});
}

Result<SecureBytes> seedOfPhrase(std::string_view phrase, std::string_view passphrase) {
    auto normalPhrase = nfkd(phrase);
    if (!normalPhrase) return fail(normalPhrase.error());
    auto normalPass = nfkd(passphrase);
    if (!normalPass) return fail(normalPass.error());
    static constexpr std::string_view kSaltPrefix = "mnemonic";
    SecureBytes salt(kSaltPrefix.size() + normalPass->str().size());
    std::copy(kSaltPrefix.begin(), kSaltPrefix.end(), salt.data());
    std::copy(normalPass->str().begin(), normalPass->str().end(), salt.data() + kSaltPrefix.size());
    return crypto::pbkdf2HmacSha512(normalPhrase->bytes(), salt.span(), kSeedIterations, 64);
}

}  // namespace mistrova::accounts::phrase
