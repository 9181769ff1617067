#include "common/res.h"

namespace mistrova {

std::map<std::string, std::map<std::string, LabelTable>> G_Res;

void InitRes() {}

const LabelTable* findLabels(const std::string& language, const std::string& pageKey) {
    if (language == "common") return nullptr;
    auto lang = G_Res.find(language);
    if (lang == G_Res.end()) return nullptr;
    auto page = lang->second.find(pageKey);
    return page == lang->second.end() ? nullptr : &page->second;
}

}  // namespace mistrova
