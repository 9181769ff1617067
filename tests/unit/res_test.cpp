// The interface label table: its shape, the texts pages and users rely on,
// and the shared password labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/res.h"

namespace mistrova {
namespace {

// The block "common" is left out on purpose: it is a key of G_Res beside these three but is not a
// language.
const char* const kLanguages[] = {"en", "zh-CN", "zh-TW"};

// A page's key and the number of labels it has in each language. The counts below add up to the
// total checked further down, so a new label changes its page's row and that total together.
struct PageShape { const char* key; std::size_t count; };
const PageShape kPages[] = {
    {"/main.html", 74},        {"/qianbao.html", 13},   {"/contractasset.html", 9},
    {"/transfer.html", 7},     {"/deploycontract.html", 18},
    {"/invokecontract.html", 17},                      {"/querytx.html", 3},
    {"/signature.html", 5},    {"/newaccount.html", 10}, {"/export.html", 4},
    {"/import.html", 14},       {"/config.html", 9},     {"/about.html", 1},
    {"/dataspace.html", 13},   {"/changepass.html", 8}, {"/spacepass.html", 5},
    {"/activity.html", 23},    {"/addressbook.html", 9},
};

// Looks a label up without failing the test itself. A missing page or id comes back as a marker
// text that names it, so a failed comparison says what was absent. The marker is not empty and
// differs from real labels, so a comparison for inequality passes on it; that the ids exist in
// each language is left to the test of pages and ids.
std::string label(const char* language, const char* page, const char* id) {
    const LabelTable* table = findLabels(language, page);
    if (table == nullptr) return "<no page " + std::string(page) + ">";
    auto it = table->find(id);
    return it == table->end() ? "<no label " + std::string(id) + ">" : it->second;
}

bool hasNonAscii(const std::string& s) {
    // The byte has to be unsigned: where plain char is signed, the bytes of a Chinese character
    // are negative and would not compare as 0x80 or more.
    for (unsigned char c : s) if (c >= 0x80) return true;
    return false;
}

class Res : public ::testing::Test {
protected:
    // Runs once before the first test of the suite and fills the global table that the tests
    // share. They read it without changing it, apart from the last one, which runs InitRes again.
    static void SetUpTestSuite() { InitRes(); }
};

TEST_F(Res, EveryLanguageHasTheSamePagesAndIds) {
    ASSERT_EQ(G_Res.size(), 4u);  // three languages and the shared block
    const auto& english = G_Res.at("en");
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        // Stops here on a missing language, because at() below would throw instead of naming it.
        ASSERT_TRUE(G_Res.contains(language));
        const auto& pages = G_Res.at(language);
        // Together with finding each listed page below, the equal number rules out a page that is
        // not in the list.
        EXPECT_EQ(pages.size(), std::size(kPages));

        std::size_t total = 0;
        for (const PageShape& page : kPages) {
            const LabelTable* table = findLabels(language, page.key);
            ASSERT_NE(table, nullptr) << page.key;
            // The equal count and the check that each id is known to English together make the two
            // sets of ids the same, with none missing and none extra.
            EXPECT_EQ(table->size(), page.count) << page.key;
            total += table->size();

            // Same ids as English, and every id names its own page's element.
            std::string prefix = std::string(page.key).substr(1);
            // For "/config.html" the slash goes first, leaving "config.html", and the cut at the
            // dot leaves "config".
            prefix = prefix.substr(0, prefix.find('.'));
            const LabelTable& reference = english.at(page.key);
            for (const auto& [id, text] : *table) {
                EXPECT_TRUE(reference.contains(id)) << page.key << " " << id;
                // The main page is exempt because its ids include menu words without its prefix,
                // such as "system" and "tools".
                if (std::string(page.key) != "/main.html") {
                    // Searching backwards from position 0 can match at the very start alone, so
                    // this asks whether the id begins with the prefix. No underscore is demanded
                    // after it: "deploycontractabi_file" passes on the deploy page.
                    EXPECT_EQ(id.rfind(prefix, 0), 0u) << id << " on " << page.key;
                }
            }
        }
        // With the chain id label beside the network, the balance header, the
        // query page's miss, the deploy page's own texts, the wallet's welcome,
        // the import page's key refusals (the short Solana key's too), the
        // sentences shown above recognised failures and the texts of the
        // confirmation of a send (whose password is asked there, not on the
        // transfer page), the activity and address book pages and their
        // menu entries.
        EXPECT_EQ(total, 242u);
        for (const auto& [key, table] : pages) {
            EXPECT_NE(key.rfind("/common/", 0), 0u) << "the right-click menu has no labels: " << key;
        }
    }
}

TEST_F(Res, NoLabelIsEmptyAndChineseLabelsAreTranslated) {
    for (const char* language : kLanguages) {
        for (const auto& [page, table] : G_Res.at(language)) {
            for (const auto& [id, text] : table) {
                EXPECT_FALSE(text.empty()) << language << " " << id;
                if (std::string(language) != "en") {
                    // One character outside ASCII is enough, so a label may keep a name in Latin
                    // letters, as "关于 Mistrova" does.
                    EXPECT_TRUE(hasNonAscii(text)) << language << " " << id << " is untranslated: " << text;
                    EXPECT_NE(text, label("en", page.c_str(), id.c_str())) << language << " " << id;
                }
            }
        }
    }
}

TEST_F(Res, TraditionalChineseIsItsOwnText) {
    // Characters shared by both scripts make some labels equal ("工具"); a
    // table that merely repeated the simplified texts would make nearly all.
    std::size_t differing = 0, total = 0;
    for (const auto& [page, table] : G_Res.at("zh-TW")) {
        for (const auto& [id, text] : table) {
            ++total;
            // Compares the same page and id in the two scripts and counts the pairs whose texts
            // differ.
            if (text != label("zh-CN", page.c_str(), id.c_str())) ++differing;
        }
    }
    // With 242 labels in all, at least 122 have to differ.
    EXPECT_GT(differing, total / 2);
}

TEST_F(Res, MainPageVocabularyIsExact) {
    struct Row { const char* id; const char* en; const char* zhCN; const char* zhTW; };
    const Row rows[] = {
        {"qianbao", "Wallet", "钱包", "錢包"},
        {"contractasset", "Contract Asset", "合约资产", "合約資產"},
        {"transfer", "Transfer", "转账", "轉帳"},
        {"tools", "Tools", "工具", "工具"},
        {"system", "System", "系统", "系統"},
        {"main_close", "Close", "关闭", "關閉"},
        {"main_copy", "Copy", "拷贝", "複製"},
        {"main_paste", "Paste", "粘贴", "粘貼"},
        {"main_cut", "Cut", "剪切", "剪切"},
        {"main_clear", "Clear", "清除", "清除"},
        {"main_deploy", "Deploy Contract", "部署合约", "部署合約"},
        {"main_invoke", "Invoke Contract", "调用合约", "調用合約"},
        {"main_query", "Query Transaction", "查询交易", "查詢交易"},
        {"main_sign", "Sign Message", "数字签名", "數位簽名"},
        {"main_newaccount", "Create Account", "新建账户", "新建帳戶"},
        {"main_importaccount", "Import Account", "导入账户", "導入帳戶"},
        {"main_exportaccount", "Export Account", "导出账户", "導出帳戶"},
        {"main_config", "System Config", "系统设置", "系統設定"},
        {"main_about", "About Mistrova", "关于 Mistrova", "關於 Mistrova"},
        {"dataspace", "Data Space", "数据空间", "數據空間"},
        {"main_ok", "Ok", "确定", "確定"},
        {"main_cancel", "Cancel", "取消", "取消"},
        {"main_changespacepass", "Data Space Password", "数据空间密码", "數據空間密碼"},
        {"main_activity", "Activity", "交易记录", "交易紀錄"},
        {"main_addressbook", "Address Book", "地址簿", "通訊錄"},
    };
    // Guards the list itself, so that a row lost in an edit is noticed. The 25 rows pin part of
    // the main page's 74 labels; the others are held to the general rules above.
    ASSERT_EQ(std::size(rows), 25u);
    for (const Row& row : rows) {
        // The label is a std::string, so this compares the characters and not the pointers.
        EXPECT_EQ(label("en", "/main.html", row.id), row.en);
        EXPECT_EQ(label("zh-CN", "/main.html", row.id), row.zhCN);
        EXPECT_EQ(label("zh-TW", "/main.html", row.id), row.zhTW);
    }
}

TEST_F(Res, EnglishPageTextsAreExact) {
    struct Row { const char* page; const char* id; const char* en; };
    const Row rows[] = {
        {"/config.html", "config_eth_address", "Eth Address"},
        {"/config.html", "config_contractdir", "Contract File Dir"},
        {"/config.html", "config_language", "Language"},
        {"/config.html", "config_save", "Save"},
        {"/config.html", "config_pol_address", "Polygon Address"},
        {"/config.html", "config_sol_address", "Solana Address"},
        {"/config.html", "config_phrs_address", "Pharos Address"},
        {"/contractasset.html", "contractasset_invoke", "Inovke"},
        {"/contractasset.html", "contractasset_delete", "Delete"},
        {"/contractasset.html", "contractasset_import", "Import"},
        {"/contractasset.html", "contractasset_add", "Add"},
        {"/spacepass.html", "spacepass_hint",
         "Note: Please keep your password safe. Forgetting your password cannot be recovered."},
        {"/qianbao.html", "qianbao_changebutton", "Change Name"},
        {"/qianbao.html", "qianbao_changepass", "Change Password"},
        {"/transfer.html", "transfer_transfer", "transfer"},
        {"/transfer.html", "transfer_from", "From"},
        {"/deploycontract.html", "deploycontractabi_file", "ABI File(abi)"},
        {"/deploycontract.html", "deploycontract_file", "Contract Bin File"},
        {"/deploycontract.html", "deploycontract_inputparameter", "Construct Parameter"},
        {"/invokecontract.html", "invokecontract_query", "Query"},
        {"/invokecontract.html", "invokecontract_invoke", "Invoke"},
        {"/invokecontract.html", "invokecontract_return", "The Results"},
        {"/querytx.html", "querytx_txhash", "TX Hash"},
        {"/signature.html", "signature_infomation", "Information to be signed"},
        {"/newaccount.html", "newaccount_reacc", "Re-enter password"},
        {"/import.html", "import_private", "Private Key"},
        {"/dataspace.html", "dataspace_auth", "Personal Data Space Password"},
        {"/dataspace.html", "dataspace_init", "Initialize Password"},
        {"/dataspace.html", "dataspace_load", "Load"},
        {"/dataspace.html", "dataspace_name", "Data Name"},
    };
    // The match includes case: the transfer page has "transfer" in lower case where the main page
    // has "Transfer".
    for (const Row& row : rows) EXPECT_EQ(label("en", row.page, row.id), row.en) << row.id;
}

// The node sentence sends the user to the settings page by the menu's own
// words, and has one place for the name of the setting to fill.
TEST_F(Res, NodeHintNamesTheMenuPathAndOneSetting) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const std::string hint = label(language, "/main.html", "main_hint_node");
        const std::string path = label(language, "/main.html", "system");
        const std::string entry = label(language, "/main.html", "main_config");
        // The three parts are searched in order, each from where the one before was found: the
        // menu's word, the arrow after it, then the entry. In English "System" also begins "System
        // Config", so the order is what tells the menu from its entry.
        const std::size_t menu = hint.find(path);
        ASSERT_NE(menu, std::string::npos) << hint;
        const std::size_t arrow = hint.find("->", menu + path.size());
        ASSERT_NE(arrow, std::string::npos) << hint;
        // The entry has to be the first thing after the arrow, blanks aside. In "System -> System
        // Config" the arrow is at 7, the first non-blank from 9 on is at 10, and the entry has to
        // be found at 10 too.
        EXPECT_EQ(hint.find(entry, arrow), hint.find_first_not_of(' ', arrow + 2)) << hint;
        const std::size_t slot = hint.find("%s");
        ASSERT_NE(slot, std::string::npos) << hint;
        // Looks again from just past the first slot, so a second one anywhere later in the
        // sentence fails.
        EXPECT_EQ(hint.find("%s", slot + 1), std::string::npos) << hint;
    }
}

TEST_F(Res, SharedPasswordLabels) {
    struct Row { const char* language; const char* old; const char* fresh; const char* confirm; const char* change; };
    const Row rows[] = {
        {"zh-CN", "旧密码", "新密码", "确认密码", "修改"},
        {"zh-TW", "舊密碼", "新密碼", "確認密碼", "修改"},
        {"en", "Old Password", "New Password", "Confirm Password", "Change"},
    };
    // This block is keyed by language where the others are keyed by page, so its three entries are
    // the three languages.
    const auto& shared = G_Res.at("common");
    ASSERT_EQ(shared.size(), 3u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        // The whole table is compared, so an extra shared label fails as well as a changed one.
        const LabelTable expected = {
            {"old_pass", row.old}, {"new_pass", row.fresh},
            {"confirm_pass", row.confirm}, {"change", row.change}};
        EXPECT_EQ(shared.at(row.language), expected);

        // Both password pages carry the shared texts, in the order old, new,
        // confirm, change.
        for (const char* page : {"changepass", "spacepass"}) {
            const std::string key = "/" + std::string(page) + ".html";
            // The page's name is also the prefix of its ids: "changepass" gives the key
            // "/changepass.html" and the ids "changepass_old", "changepass_new" and so on.
            const std::string p = page;
            EXPECT_EQ(label(row.language, key.c_str(), (p + "_old").c_str()), row.old);
            EXPECT_EQ(label(row.language, key.c_str(), (p + "_new").c_str()), row.fresh);
            EXPECT_EQ(label(row.language, key.c_str(), (p + "_confirm").c_str()), row.confirm);
            EXPECT_EQ(label(row.language, key.c_str(), (p + "_change").c_str()), row.change);
        }
    }
    EXPECT_EQ(label("en", "/changepass.html", "changepass_old"), "Old Password");
    EXPECT_EQ(label("zh-CN", "/spacepass.html", "spacepass_old"), "旧密码");
}

TEST_F(Res, LookupsOutsideTheLanguagesFindNothing) {
    // "common" is a key of G_Res, yet the lookup must not accept it as a language.
    for (const PageShape& page : kPages) EXPECT_EQ(findLabels("common", page.key), nullptr) << page.key;
    // The language names are real keys inside the shared block, so a plain two-step lookup would
    // find a table here. The lookup has to turn "common" away before that.
    for (const char* language : kLanguages) EXPECT_EQ(findLabels("common", language), nullptr);
    EXPECT_EQ(findLabels("fr", "/main.html"), nullptr);
    EXPECT_EQ(findLabels("", "/main.html"), nullptr);
    EXPECT_EQ(findLabels("en", "/common/rightmenu.html"), nullptr);
    EXPECT_EQ(findLabels("en", "/nosuchpage.html"), nullptr);
    EXPECT_EQ(findLabels("en", "main"), nullptr);  // keys are markup paths
}

TEST_F(Res, AboutTextNamesTheProductItsProjectsAndWhereToWrite) {
    const char* projects[] = {"GTK", "WebKitGTK", "libsecp256k1", "libsodium", "OpenSSL",
                              "LevelDB", "libcurl", "nlohmann/json", "Boost"};
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        ASSERT_EQ(findLabels(language, "/about.html")->size(), 1u);
        const std::string about = label(language, "/about.html", "about_about");
        EXPECT_NE(about.find("Mistrova"), std::string::npos);
        EXPECT_NE(about.find('\t'), std::string::npos);
        // Four line breaks mean a text of at least five lines.
        EXPECT_GE(std::count(about.begin(), about.end(), '\n'), 4);
        // The English words are expected in the Chinese texts too.
        EXPECT_NE(about.find("issue tracker"), std::string::npos);
        for (const char* project : projects) EXPECT_NE(about.find(project), std::string::npos) << project;
    }
}

TEST_F(Res, InitRunTwiceGivesTheSameTable) {
    // A copy, not a reference: a reference would follow the second run and compare the table with
    // itself.
    const auto before = G_Res;
    // The suite's setup has already filled the table, so this run meets existing entries. It must
    // neither add to them nor change them.
    InitRes();
    EXPECT_EQ(G_Res, before);
}

}  // namespace
}  // namespace mistrova
