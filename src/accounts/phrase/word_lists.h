#pragma once
// The three word lists a phrase may be written in, embedded at build time:
// 2048 words each, a word's number its line.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace mistrova::accounts::phrase {

enum class WordList { English, ChineseSimplified, ChineseTraditional };

inline constexpr std::size_t kWordsPerList = 2048;
inline constexpr std::array kAllWordLists = {WordList::English, WordList::ChineseSimplified,
                                             WordList::ChineseTraditional};

// "en", "zh-CN", "zh-TW" (the language codes of the settings).
[[nodiscard]] std::optional<WordList> wordListOfLanguage(std::string_view language);

// The list's words in order; every word is in NFKD form already.
[[nodiscard]] std::span<const std::string_view> wordsOf(WordList list);

// The word's number in the list, or nothing.
[[nodiscard]] std::optional<std::size_t> indexOfWord(WordList list, std::string_view word);

// The embedded file as shipped, for the check of its digest.
[[nodiscard]] std::string_view wordListFile(WordList list);

}  // namespace mistrova::accounts::phrase
