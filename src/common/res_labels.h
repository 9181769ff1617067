#pragma once
// The label texts behind G_Res, as compiled-in tables. Private to res.cpp and
// the test of the table; pages read labels through findLabels().
#include <span>

namespace mistrova {

// One labelled element: its id and its text in each language.
struct LabelRow {
    const char* id;
    const char8_t* en;
    const char8_t* zhCN;
    const char8_t* zhTW;
};

// The rows of one page, keyed by the path of its markup file ("/qianbao.html").
struct LabelPage {
    const char* key;
    std::span<const LabelRow> rows;
};

// A page label whose text is one of the shared password labels, so that both
// password pages always say the same thing.
struct SharedLabelCopy {
    const char* pageKey;
    const char* id;
    const char* sharedId;  // "old_pass", "new_pass", "confirm_pass" or "change"
};

// The page tables, not counting the rows copied from the shared block.
extern const std::span<const LabelPage> kLabelPages;
// The shared block "common": the four password labels.
extern const std::span<const LabelRow> kSharedLabels;
extern const std::span<const SharedLabelCopy> kSharedLabelCopies;

}  // namespace mistrova
