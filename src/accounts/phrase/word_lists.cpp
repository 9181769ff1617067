/*
 * Splits the embedded word files into numbered words and answers lookups in both directions. The
 * first lookup loads all three lists into function statics, and later calls share them. Words, map
 * keys and returned views all point into the embedded bytes, so no text is copied.
 */
#include "accounts/phrase/word_lists.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/embedded.h"

namespace mistrova {
std::span<const EmbeddedFile> embeddedWordLists();
}

namespace mistrova::accounts::phrase {
namespace {

const char* fileNameOf(WordList list) {
    switch (list) {
        case WordList::English: return "/en.txt";
        case WordList::ChineseSimplified: return "/zh-CN.txt";
        case WordList::ChineseTraditional: return "/zh-TW.txt";
    }
    return "";
}

// One parsed list: words maps a number to its word, index a word to its number. Both hold views
// into file, so the embedded bytes must stay in place.
struct Loaded {
    std::string_view file;
    std::vector<std::string_view> words;
    std::unordered_map<std::string_view, std::size_t> index;
};

// The build checked each file's digest, so a list that does not split into
// 2048 distinct words means a broken build: stop rather than make phrases
// no other wallet reads.
Loaded load(WordList list) {
    Loaded out;
    for (const EmbeddedFile& f : embeddedWordLists()) {
        if (std::string_view(f.path) == fileNameOf(list)) out.file = f.bytes.view();
    }
    std::string_view rest = out.file;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // A last line without a line break has end equal to npos, and substr then takes all that
        // remains.
        const std::string_view word = rest.substr(0, end);
        // Blank lines are skipped and take no number, so a final line break adds no word.
        if (!word.empty()) out.words.push_back(word);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    // emplace keeps the first entry of a repeated word, so a duplicate leaves index smaller than
    // words and trips the check below. A file that was not found gives zero words and stops there
    // too.
    for (std::size_t i = 0; i < out.words.size(); ++i) out.index.emplace(out.words[i], i);
    if (out.words.size() != kWordsPerList || out.index.size() != kWordsPerList) std::abort();
    return out;
}

const Loaded& loaded(WordList list) {
    // Built once, read-only after: any thread may read them.
    static const Loaded en = load(WordList::English);
    static const Loaded zhCN = load(WordList::ChineseSimplified);
    static const Loaded zhTW = load(WordList::ChineseTraditional);
    switch (list) {
        case WordList::ChineseSimplified: return zhCN;
        case WordList::ChineseTraditional: return zhTW;
        case WordList::English: break;
    }
    // English is returned after the switch, so every path yields a list.
    return en;
}

}  // namespace

std::optional<WordList> wordListOfLanguage(std::string_view language) {
    if (language == "en") return WordList::English;
    if (language == "zh-CN") return WordList::ChineseSimplified;
    if (language == "zh-TW") return WordList::ChineseTraditional;
    return std::nullopt;
}

std::span<const std::string_view> wordsOf(WordList list) { return loaded(list).words; }

std::optional<std::size_t> indexOfWord(WordList list, std::string_view word) {
    const auto& index = loaded(list).index;
    const auto it = index.find(word);
    if (it == index.end()) return std::nullopt;
    return it->second;
}

std::string_view wordListFile(WordList list) { return loaded(list).file; }

}  // namespace mistrova::accounts::phrase
