#include "common/res.h"

#include <array>

#include "common/res_labels.h"

namespace mistrova {

std::map<std::string, std::map<std::string, LabelTable>> G_Res;

namespace {

// The shared block sits beside the languages, keyed by language instead of
// page, so that findLabels() must never treat it as a language.
constexpr const char* kSharedKey = "common";

struct Language {
    const char* code;
    const char8_t* LabelRow::*text;
};

constexpr std::array<Language, 3> kLanguages = {{
    {"zh-CN", &LabelRow::zhCN},
    {"en", &LabelRow::en},
    {"zh-TW", &LabelRow::zhTW},
}};

std::string text(const char8_t* s) { return reinterpret_cast<const char*>(s); }

LabelTable tableOf(std::span<const LabelRow> rows, const Language& language) {
    LabelTable table;
    for (const LabelRow& row : rows) table[row.id] = text(row.*language.text);
    return table;
}

}  // namespace

void InitRes() {
    G_Res.clear();
    auto& shared = G_Res[kSharedKey];
    for (const Language& language : kLanguages) {
        shared[language.code] = tableOf(kSharedLabels, language);

        auto& pages = G_Res[language.code];
        for (const LabelPage& page : kLabelPages) pages[page.key] = tableOf(page.rows, language);

        // The password pages say exactly what the shared labels say.
        const LabelTable& sharedTexts = shared[language.code];
        for (const SharedLabelCopy& copy : kSharedLabelCopies) {
            pages[copy.pageKey][copy.id] = sharedTexts.at(copy.sharedId);
        }
    }
}

const LabelTable* findLabels(const std::string& language, const std::string& pageKey) {
    if (language == kSharedKey) return nullptr;
    auto lang = G_Res.find(language);
    if (lang == G_Res.end()) return nullptr;
    auto page = lang->second.find(pageKey);
    return page == lang->second.end() ? nullptr : &page->second;
}

}  // namespace mistrova
