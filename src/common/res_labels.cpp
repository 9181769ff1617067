/*
 * Holds the interface texts in three languages as constant tables, one per page plus a shared
 * block, and exposes them through three spans. InitRes() walks the spans once per language: it
 * turns the rows of a page into a map from id to text, then lays the copied shared labels on top.
 * The maps are sorted, so row order has no effect on them, but of two rows with the same id in one
 * page the later wins. Every row needs all three texts, because a std::string is built from each
 * pointer and null is not allowed there.
 */
#include "common/res_labels.h"

namespace mistrova {

namespace {

// Each row: id, English, simplified Chinese (mainland wording), traditional
// Chinese (Taiwan wording). The main-page rows are the program's menu
// vocabulary and other texts elsewhere (messages, help) refer to them: keep
// them word for word.

constexpr LabelRow kMain[] = {
    {"qianbao", u8"Wallet", u8"钱包", u8"錢包"},
    {"contractasset", u8"Contract Asset", u8"合约资产", u8"合約資產"},
    {"transfer", u8"Transfer", u8"转账", u8"轉帳"},
    {"tools", u8"Tools", u8"工具", u8"工具"},
    {"system", u8"System", u8"系统", u8"系統"},
    {"main_close", u8"Close", u8"关闭", u8"關閉"},
    {"main_copy", u8"Copy", u8"拷贝", u8"複製"},
    {"main_paste", u8"Paste", u8"粘贴", u8"粘貼"},
    {"main_cut", u8"Cut", u8"剪切", u8"剪切"},
    {"main_clear", u8"Clear", u8"清除", u8"清除"},
    {"main_deploy", u8"Deploy Contract", u8"部署合约", u8"部署合約"},
    {"main_invoke", u8"Invoke Contract", u8"调用合约", u8"調用合約"},
    {"main_query", u8"Query Transaction", u8"查询交易", u8"查詢交易"},
    {"main_sign", u8"Sign Message", u8"数字签名", u8"數位簽名"},
    // Beside the network selector: the chain id the node serves.
    {"main_chainid", u8"Chain ID", u8"链 ID", u8"鏈 ID"},
    {"main_newaccount", u8"Create Account", u8"新建账户", u8"新建帳戶"},
    {"main_importaccount", u8"Import Account", u8"导入账户", u8"導入帳戶"},
    {"main_exportaccount", u8"Export Account", u8"导出账户", u8"導出帳戶"},
    {"main_config", u8"System Config", u8"系统设置", u8"系統設定"},
    {"main_about", u8"About Mistrova", u8"关于 Mistrova", u8"關於 Mistrova"},
    {"dataspace", u8"Data Space", u8"数据空间", u8"數據空間"},
    {"main_activity", u8"Activity", u8"交易记录", u8"交易紀錄"},
    {"main_addressbook", u8"Address Book", u8"地址簿", u8"通訊錄"},
    {"main_ok", u8"Ok", u8"确定", u8"確定"},
    {"main_cancel", u8"Cancel", u8"取消", u8"取消"},
    // No element: sentences the dialog shows above a failure it recognises
    // (its own text stays below, word for word, as callers and logs know
    // it). main_hint_node names the node setting of the network shown,
    // filled in for "%s"; its menu path is the System and System Config
    // labels above.
    {"main_hint_password",
     u8"The password does not open this account's key. Type the password the account was created or imported with.",
     u8"密码不正确，无法打开该账户的密钥。请输入创建或导入该账户时设置的密码。",
     u8"密碼不正確，無法開啟此帳戶的金鑰。請輸入建立或匯入此帳戶時設定的密碼。"},
    {"main_hint_privatekey",
     u8"A private key is 64 hexadecimal digits (0-9, a-f) with no spaces between them; one \"0x\" in front is allowed.",
     u8"私钥应为 64 位十六进制数字（0-9、a-f），中间不含空格；前面可以带一个“0x”。",
     u8"私鑰應為 64 位十六進位數字（0-9、a-f），中間不含空格；前面可以加一個「0x」。"},
    {"main_hint_node",
     u8"The node of this network cannot be reached. Check that it is running and that \"%s\" in System -> System Config holds its address.",
     u8"无法连接到当前网络的节点。请确认节点正在运行，并在“系统->系统设置”中的“%s”填写它的地址。",
     u8"無法連線到目前網路的節點。請確認節點正在執行，並在「系統->系統設定」中的「%s」填入它的位址。"},
    {"main_hint_name",
     u8"Another account already has this name. Choose a different name.",
     u8"已有其他账户使用这个名称，请换一个名称。",
     u8"已有其他帳戶使用這個名稱，請換一個名稱。"},
    {"main_hint_tokenaccount",
     u8"This owner already has a token account for this token. Nothing was sent.",
     u8"该所有者已经拥有此代币的代币账户，未发送任何交易。",
     u8"此擁有者已經擁有此代幣的代幣帳戶，未送出任何交易。"},
    {"main_changespacepass", u8"Data Space Password", u8"数据空间密码", u8"數據空間密碼"},
    // No element: the confirmation of a send (common/sendconfirm.js) builds
    // its rows and buttons with these texts.
    {"main_confirm_title", u8"Confirm the transaction", u8"确认交易", u8"確認交易"},
    {"main_confirm_network", u8"Network", u8"网络", u8"網路"},
    {"main_confirm_chainid", u8"Chain ID", u8"链 ID", u8"鏈 ID"},
    {"main_confirm_from", u8"From", u8"转出地址", u8"轉出地址"},
    {"main_confirm_to", u8"To", u8"收款地址", u8"收款地址"},
    {"main_confirm_newcontract", u8"A new contract (deployment)", u8"新合约（部署）", u8"新合約（部署）"},
    {"main_confirm_value", u8"Amount", u8"金额", u8"金額"},
    {"main_confirm_token", u8"Token", u8"代币", u8"代幣"},
    {"main_confirm_decimals", u8"Decimals", u8"小数位数", u8"小數位數"},
    {"main_confirm_tokenamount", u8"Token amount", u8"代币数量", u8"代幣數量"},
    {"main_confirm_baseunits", u8"base units", u8"最小单位", u8"最小單位"},
    {"main_confirm_call", u8"Function", u8"函数", u8"函式"},
    {"main_confirm_args", u8"Arguments", u8"参数", u8"參數"},
    {"main_confirm_data", u8"Data", u8"数据", u8"資料"},
    {"main_confirm_bytes", u8"bytes", u8"字节", u8"位元組"},
    {"main_confirm_nonce", u8"Nonce", u8"交易序号 (nonce)", u8"交易序號 (nonce)"},
    {"main_confirm_gas", u8"Gas limit", u8"Gas 上限", u8"Gas 上限"},
    {"main_confirm_maxfeepergas", u8"Max fee per gas", u8"每单位 Gas 最高费用", u8"每單位 Gas 最高費用"},
    {"main_confirm_tip", u8"Priority fee per gas", u8"每单位 Gas 优先费", u8"每單位 Gas 優先費"},
    {"main_confirm_maxfee", u8"Maximum fee", u8"最高手续费", u8"最高手續費"},
    {"main_confirm_total", u8"Total (amount + maximum fee)", u8"合计（金额 + 最高手续费）", u8"合計（金額 + 最高手續費）"},
    {"main_confirm_feepayer", u8"Fee payer", u8"手续费支付账户", u8"手續費支付帳戶"},
    {"main_confirm_fee", u8"Fee", u8"手续费", u8"手續費"},
    {"main_confirm_unknown", u8"unknown: the node did not say", u8"未知：节点没有给出", u8"未知：節點沒有提供"},
    {"main_confirm_instruction", u8"Instruction", u8"指令", u8"指令"},
    {"main_confirm_program", u8"Program", u8"程序", u8"程式"},
    {"main_confirm_kind", u8"Kind", u8"类型", u8"類型"},
    {"main_confirm_accounts", u8"Accounts", u8"账户", u8"帳戶"},
    {"main_confirm_signer", u8"signer", u8"签名者", u8"簽署者"},
    {"main_confirm_writable", u8"writable", u8"可写", u8"可寫"},
    {"main_confirm_mint", u8"Mint", u8"代币铸造地址", u8"代幣鑄造位址"},
    {"main_confirm_tokenaccount", u8"Receiving token account", u8"接收代币账户", u8"接收代幣帳戶"},
    {"main_confirm_associated", u8"the receiver's associated token account", u8"收款人的关联代币账户", u8"收款人的關聯代幣帳戶"},
    {"main_confirm_notassociated", u8"NOT the receiver's associated token account",
     u8"不是收款人的关联代币账户", u8"不是收款人的關聯代幣帳戶"},
    {"main_confirm_blockhash", u8"Recent block hash", u8"最近区块哈希", u8"最近區塊雜湊值"},
    {"main_confirm_warnings", u8"Warnings", u8"警告", u8"警告"},
    {"main_confirm_simulation", u8"Simulation", u8"模拟执行", u8"模擬執行"},
    {"main_confirm_sim_ok", u8"succeeds", u8"成功", u8"成功"},
    {"main_confirm_sim_failed", u8"fails", u8"失败", u8"失敗"},
    {"main_confirm_sim_none", u8"not available", u8"不可用", u8"無法使用"},
    {"main_confirm_password", u8"Password", u8"密码", u8"密碼"},
    {"main_confirm_send", u8"Confirm", u8"确认", u8"確認"},
    {"main_confirm_cancel", u8"Cancel", u8"取消", u8"取消"},
};

// The welcome texts quote the menu labels system, main_newaccount, main_importaccount and
// main_config in each language, as plain text with no link to those rows. Changing one of these
// labels in kMain therefore means changing the welcome texts by hand too. The menu arrow is
// written "→" here, but "->" in main_hint_node, deploycontract_noaddress and about_about, so a
// search for menu paths has to cover both forms.
constexpr LabelRow kQianbao[] = {
    {"qianbao_type", u8"Type", u8"类型", u8"類型"},
    {"qianbao_address", u8"Address", u8"地址", u8"地址"},
    {"qianbao_name", u8"Name", u8"名称", u8"名稱"},
    {"qianbao_balance", u8"Balance", u8"余额", u8"餘額"},
    {"qianbao_changebutton", u8"Change Name", u8"修改名称", u8"變更名稱"},
    {"qianbao_changepass", u8"Change Password", u8"修改密码", u8"變更密碼"},
    {"qianbao_phrase_title", u8"Add account from phrase", u8"从助记词添加账户", u8"從助記詞新增帳戶"},
    {"qianbao_phrase_name", u8"Name", u8"名称", u8"名稱"},
    {"qianbao_phrase_pass", u8"Password", u8"密码", u8"密碼"},
    {"qianbao_phrase_add", u8"Add", u8"添加", u8"新增"},
    // The welcome shown instead of the table while the chain has no account:
    // what to do first. The menu paths are the main page's own words.
    {"qianbao_welcome_title", u8"Welcome to Mistrova", u8"欢迎使用 Mistrova", u8"歡迎使用 Mistrova"},
    {"qianbao_welcome_account",
     u8"1. Create an account (System → Create Account) or import one you already have "
     u8"(System → Import Account).",
     u8"1. 新建一个账户（系统 → 新建账户），或导入已有的账户（系统 → 导入账户）。",
     u8"1. 新建一個帳戶（系統 → 新建帳戶），或導入已有的帳戶（系統 → 導入帳戶）。"},
    {"qianbao_welcome_node",
     u8"2. Enter the address of the RPC node of each network you use under System → System Config, "
     u8"in the form http://127.0.0.1:8545 or https://rpc.example.org.",
     u8"2. 在“系统 → 系统设置”中填写所用网络的 RPC 节点地址，格式如 http://127.0.0.1:8545 "
     u8"或 https://rpc.example.org。",
     u8"2. 在「系統 → 系統設定」中填寫所用網路的 RPC 節點位址，格式如 http://127.0.0.1:8545 "
     u8"或 https://rpc.example.org。"},
};

// An id is looked up only within its own page's table, so a text needed on several pages is
// written out once for each. The words of contractasset_baseunits also stand in
// main_confirm_baseunits and activity_baseunits; a change to one of the three leaves the other two
// as they were, and users would then see two names for the same unit.
constexpr LabelRow kContractAsset[] = {
    {"contractasset_type", u8"Type", u8"类型", u8"類型"},
    {"contractasset_address", u8"Address", u8"地址", u8"地址"},
    {"contractasset_name", u8"Name", u8"名称", u8"名稱"},
    // The header of the selected account's balance of each contract.
    {"contractasset_balance", u8"Balance", u8"余额", u8"餘額"},
    {"contractasset_add", u8"Add", u8"添加", u8"新增"},
    {"contractasset_import", u8"Import", u8"导入", u8"匯入"},
    {"contractasset_delete", u8"Delete", u8"删除", u8"刪除"},
    // The English row-menu entry is spelled this way on purpose; users and
    // page tests know it by this text.
    {"contractasset_invoke", u8"Inovke", u8"调用", u8"呼叫"},
    // No element: after an SPL balance whose mint did not say its decimals.
    {"contractasset_baseunits", u8"base units", u8"最小单位", u8"最小單位"},
};

// As an example of the result, findLabels("en", "/transfer.html") gives a table of seven entries
// in ascending id order: transfer_amount, transfer_balance, transfer_fee, transfer_from,
// transfer_name, transfer_to, transfer_transfer. The texts for the two addresses, the amount and
// the fee are the same as those of main_confirm_from, main_confirm_to, main_confirm_value and
// main_confirm_fee, so the user meets the same words again when confirming; change both sets
// together.
constexpr LabelRow kTransfer[] = {
    {"transfer_from", u8"From", u8"转出地址", u8"轉出地址"},
    {"transfer_name", u8"Name", u8"名称", u8"名稱"},
    {"transfer_balance", u8"Balance", u8"余额", u8"餘額"},
    {"transfer_to", u8"To", u8"收款地址", u8"收款地址"},
    {"transfer_amount", u8"Amount", u8"金额", u8"金額"},
    {"transfer_fee", u8"Fee", u8"手续费", u8"手續費"},
    {"transfer_transfer", u8"transfer", u8"转账", u8"轉帳"},
};

// The u8 prefix fixes the bytes of each text as UTF-8, whatever execution character set the
// compiler uses, and text() in res.cpp passes those bytes on unchanged; without it, characters
// such as "…" could be encoded differently. The ids are matched whole, so deploycontractabi_file
// belongs to this page although its prefix differs from that of the other rows.
// deploycontract_noaddress quotes the menu labels tools and main_query, and has to follow them if
// they change.
constexpr LabelRow kDeployContract[] = {
    {"deploycontract_file", u8"Contract Bin File", u8"合约字节码文件", u8"合約位元組碼檔案"},
    {"deploycontract_acc", u8"Password", u8"密码", u8"密碼"},
    {"deploycontract_deploy", u8"Deploy", u8"部署", u8"部署"},
    {"deploycontractabi_file", u8"ABI File(abi)", u8"ABI 文件(abi)", u8"ABI 檔案(abi)"},
    {"deploycontract_fee", u8"Estimate Fee", u8"预估手续费", u8"預估手續費"},
    {"deploycontract_estimate", u8"Estimate", u8"预估", u8"預估"},
    {"deploycontract_inputparameter", u8"Construct Parameter", u8"构造函数参数", u8"建構函式參數"},
    {"deploycontract_parameter", u8"Parameter", u8"参数", u8"參數"},
    {"deploycontract_inputvalue", u8"Value", u8"值", u8"值"},
    {"deploycontract_inputtype", u8"Type", u8"类型", u8"類型"},
    // What the page says on its own: deploying without an ABI, and, under the
    // sent message of a deployment, the new contract's address from the
    // transaction's receipt with its copy and register buttons, or why there
    // is no address.
    {"deploycontract_needabi", u8"Choose the contract's ABI file first: the deployment needs its constructor",
     u8"请先选择合约的 ABI 文件：部署需要其中的构造函数", u8"請先選擇合約的 ABI 檔案：部署需要其中的建構函式"},
    {"deploycontract_waitaddress", u8"Waiting for the contract address…", u8"正在等待合约地址…",
     u8"正在等待合約地址…"},
    {"deploycontract_newaddress", u8"Contract Address", u8"合约地址", u8"合約地址"},
    {"deploycontract_copy", u8"Copy", u8"拷贝", u8"複製"},
    {"deploycontract_copied", u8"Copied", u8"已拷贝", u8"已複製"},
    {"deploycontract_register", u8"Register", u8"登记", u8"登錄"},
    {"deploycontract_noaddress",
     u8"The contract address is not known yet: look the transaction up later in Tools->Query Transaction",
     u8"合约地址暂时未知：请稍后在“工具->查询交易”中查询该交易",
     u8"合約地址暫時未知：請稍後在「工具->查詢交易」中查詢此交易"},
    {"deploycontract_reverted", u8"The deployment failed on the chain: no contract was created",
     u8"部署在链上失败：没有创建合约", u8"部署在鏈上失敗：未建立合約"},
};

// Value and Type appear twice, once for the inputs and once for the results, because each element
// needs a row under its own id; one row cannot serve two elements. The Taiwan text for invoking is
// 呼叫 here but 調用 in the menu label main_invoke, so a search and replace over the whole file to
// make them alike would also alter the menu vocabulary that has to stay word for word.
constexpr LabelRow kInvokeContract[] = {
    {"invokecontract_contractaddress", u8"Contract Address", u8"合约地址", u8"合約地址"},
    {"invokecontract_contractabi", u8"Contract ABI", u8"合约 ABI", u8"合約 ABI"},
    {"invokecontract_load", u8"Load", u8"加载", u8"載入"},
    {"invokecontract_function", u8"Function", u8"函数", u8"函式"},
    {"invokecontract_invoke", u8"Invoke", u8"调用", u8"呼叫"},
    {"invokecontract_query", u8"Query", u8"查询", u8"查詢"},
    {"invokecontract_acc", u8"Password", u8"密码", u8"密碼"},
    {"invokecontract_inputparameter", u8"Input Parameters", u8"输入参数", u8"輸入參數"},
    {"invokecontract_parameter", u8"Parameters", u8"参数", u8"參數"},
    {"invokecontract_inputvalue", u8"Value", u8"值", u8"值"},
    {"invokecontract_inputtype", u8"Type", u8"类型", u8"類型"},
    {"invokecontract_return", u8"The Results", u8"返回结果", u8"回傳結果"},
    {"invokecontract_returnname", u8"Return Name", u8"返回值名称", u8"回傳值名稱"},
    {"invokecontract_returnvalue", u8"Value", u8"值", u8"值"},
    {"invokecontract_returntype", u8"Type", u8"类型", u8"類型"},
    {"invokecontract_fee", u8"Estimate Fee", u8"预估手续费", u8"預估手續費"},
    {"invokecontract_estimate", u8"Estimate", u8"预估", u8"預估"},
};

// Rows marked "No element" go into the same table as the others, and InitRes() makes no difference
// between them. Page code finds such a text by its id, so comparing the ids with the page's markup
// alone would make a row like querytx_notfound look unused. Search the scripts as well before
// removing one.
constexpr LabelRow kQueryTx[] = {
    {"querytx_txhash", u8"TX Hash", u8"交易哈希", u8"交易雜湊值"},
    {"querytx_query", u8"Query", u8"查询", u8"查詢"},
    // No element: the page shows it in the dialog when the node has no
    // transaction under the hash.
    {"querytx_notfound", u8"No transaction was found for this hash", u8"未找到该哈希对应的交易",
     u8"找不到此雜湊值對應的交易"},
};

// The ids are lookup keys, compared character by character, and signature_infomation is one of
// them exactly as spelled here. Changing the spelling in this table alone would file the text
// under a new key, and a lookup by the present one would find nothing. An id therefore changes
// here and in the page together, while the three texts beside it can be reworded freely.
constexpr LabelRow kSignature[] = {
    {"signature_infomation", u8"Information to be signed", u8"待签名信息", u8"待簽署訊息"},
    {"signature_acc", u8"Password", u8"密码", u8"密碼"},
    {"signature_sign", u8"Sign", u8"签名", u8"簽署"},
    {"signature_verify", u8"Verify", u8"验证", u8"驗證"},
    // No element: shown above the answer when a signature is not the
    // selected address's signature of the text.
    {"signature_mismatch",
     u8"The signature does not match the selected address: it is not this address's signature of this text.",
     u8"签名与所选地址不匹配：它不是该地址对这段信息的签名。",
     u8"簽章與所選地址不符：這不是該地址對此訊息的簽章。"},
};

// Two of these texts make promises that the code behind the page has to keep.
// newaccount_phrase_mismatch says that nothing was created, which holds only if the words are
// compared before an account is made. newaccount_phrase_warning says that the words are shown only
// once, so a change that lets the user see them again also needs a new text here, in all three
// languages.
constexpr LabelRow kNewAccount[] = {
    {"newaccount_name", u8"Name", u8"名称", u8"名稱"},
    {"newaccount_acc", u8"Password", u8"密码", u8"密碼"},
    {"newaccount_reacc", u8"Re-enter password", u8"再次输入密码", u8"再次輸入密碼"},
    {"newaccount_create", u8"Create", u8"创建", u8"建立"},
    {"newaccount_phrase_make", u8"Create with a recovery phrase", u8"用助记词创建", u8"用助記詞建立"},
    {"newaccount_phrase_warning",
     u8"Write these words down on paper, in this order, and keep them safe: they are shown only this once, "
     u8"and anyone who has them controls your assets.",
     u8"请把这些词按顺序抄写在纸上并妥善保管：它们只显示这一次，任何得到它们的人都能掌控您的资产。",
     u8"請把這些詞按順序抄寫在紙上並妥善保管：它們只顯示這一次，任何得到它們的人都能掌控您的資產。"},
    {"newaccount_phrase_written", u8"I have written them down", u8"我已抄写", u8"我已抄寫"},
    {"newaccount_phrase_confirm", u8"Confirm and create", u8"确认并创建", u8"確認並建立"},
    // No element: the label of each word asked back, followed by its place.
    {"newaccount_phrase_word", u8"Word", u8"词", u8"詞"},
    // No element: the words asked back do not match; nothing was made.
    {"newaccount_phrase_mismatch",
     u8"The words do not match the recovery phrase. Nothing was created: make a new phrase and write it down again.",
     u8"这些词与助记词不符，未创建任何账户：请重新生成助记词并再次抄写。",
     u8"這些詞與助記詞不符，未建立任何帳戶：請重新產生助記詞並再次抄寫。"},
    // No element: the word list of a new phrase, that of the language shown.
};

// Neighbouring literals are joined into one text, and only the commas separate the languages:
// export_hint is made of six English pieces, then four simplified and four traditional Chinese
// ones. A comma lost between two languages would still compile, but would merge both into one
// text, move the next language into the wrong column and leave the last pointer null. The English
// pieces end in a space because joining adds none. The folder paths are plain text, repeated in
// each language, and do not follow a change of the real folders.
constexpr LabelRow kExport[] = {
    {"export_hint",
     u8"Note: the private key is exported as plain text into the export folder "
     u8"of the wallet (.mistrova/export). Whoever reads the file controls the "
     u8"account's assets, and a lost private key means lost assets: keep it "
     u8"offline and delete the file once it is safely backed up. To back up an account without "
     u8"exposing its key, copy its encrypted key file from the wallet's account "
     u8"folder (.mistrova/account) instead.",
     u8"注意：私钥将以明文形式导出到钱包的导出目录（.mistrova/export）。"
     u8"任何拿到该文件的人都能控制账户中的资产，一旦丢失私钥，资产也将随之丢失，"
     u8"请离线妥善保管，并在备份完成后删除该文件。如果只需备份账户而不想暴露私钥，"
     u8"可以直接复制钱包账户目录（.mistrova/account）中经过加密的密钥文件。",
     u8"注意：私鑰將以明文形式匯出至錢包的匯出資料夾（.mistrova/export）。"
     u8"任何取得該檔案的人都能掌控帳戶中的資產，一旦遺失私鑰，資產也將隨之遺失，"
     u8"請離線妥善保存，並在備份完成後刪除該檔案。若只需備份帳戶而不想暴露私鑰，"
     u8"可直接複製錢包帳戶資料夾（.mistrova/account）中經過加密的金鑰檔案。"},
    {"export_account", u8"Account", u8"账户", u8"帳戶"},
    {"export_acc", u8"Password", u8"密码", u8"密碼"},
    {"export_export", u8"Export", u8"导出", u8"匯出"},
};

// The private key form and the recovery phrase form each have their own name and password rows,
// since both sets of ids live in this one page table. The figure in import_shortkey_sol comes from
// the encoding: a Base58 character carries about 5.86 bits, so 64 bytes, or 512 bits, take up to
// 88 characters. A 32-byte address or seed takes up to 44, about half, which is why the text can
// tell the user what was probably pasted instead.
constexpr LabelRow kImport[] = {
    {"import_private", u8"Private Key", u8"私钥", u8"私鑰"},
    {"import_name", u8"Name", u8"名称", u8"名稱"},
    {"import_acc", u8"Password", u8"密码", u8"密碼"},
    {"import_reacc", u8"Re-enter password", u8"再次输入密码", u8"再次輸入密碼"},
    {"import_import", u8"Import", u8"导入", u8"匯入"},
    {"import_phrase", u8"Recovery phrase", u8"助记词", u8"助記詞"},
    {"import_passphrase", u8"Passphrase (optional)", u8"助记词密码（可选）", u8"助記詞密碼（可選）"},
    {"import_phrase_name", u8"Name", u8"名称", u8"名稱"},
    {"import_phrase_acc", u8"Password", u8"密码", u8"密碼"},
    {"import_phrase_reacc", u8"Re-enter password", u8"再次输入密码", u8"再次輸入密碼"},
    {"import_phrase_import", u8"Import recovery phrase", u8"导入助记词", u8"匯入助記詞"},
    // No element: the page's refusal of a key in a form the chain does not
    // write keys in (white space around it and one 0x are taken off first).
    {"import_badkey_eth",
     u8"This private key cannot be imported: an Ethereum-family key is written in hexadecimal "
     u8"digits (0-9, a-f), with at most one 0x in front. Spaces and line breaks around it are ignored.",
     u8"无法导入该私钥：以太坊系列的私钥由十六进制数字（0-9、a-f）组成，前面最多带一个 0x；"
     u8"前后的空格和换行会被忽略。",
     u8"無法匯入此私鑰：以太坊系列的私鑰由十六進位數字（0-9、a-f）組成，前面最多帶一個 0x；"
     u8"前後的空格與換行會被忽略。"},
    {"import_badkey_sol",
     u8"This private key cannot be imported: a Solana key is written in Base58 (the digits 1-9 and "
     u8"the letters other than O, I and l), without 0x. Spaces and line breaks around it are ignored.",
     u8"无法导入该私钥：Solana 私钥以 Base58 书写（数字 1-9 以及除 O、I、l 之外的字母），不带 0x；"
     u8"前后的空格和换行会被忽略。",
     u8"無法匯入此私鑰：Solana 私鑰以 Base58 書寫（數字 1-9 以及除 O、I、l 之外的字母），不帶 0x；"
     u8"前後的空格與換行會被忽略。"},
    // No element: above the native refusal of a Solana key text that does
    // not hold 64 bytes (an address or a seed pasted in its place).
    {"import_shortkey_sol",
     u8"This is not a whole Solana private key: a private key is 64 bytes, about 88 Base58 characters. "
     u8"An address or a 32-byte seed cannot be imported as a key.",
     u8"这不是完整的 Solana 私钥：私钥为 64 字节，用 Base58 书写约 88 个字符。地址或 32 字节的种子不能作为私钥导入。",
     u8"這不是完整的 Solana 私鑰：私鑰為 64 位元組，以 Base58 書寫約 88 個字元。位址或 32 位元組的種子不能當作私鑰匯入。"},
};

// main_hint_node on the main page sends the user here to look for a node setting by name, so the
// address labels must stay recognisable from whatever name is filled in there. A further network
// needs its own address row in this table. It can be added anywhere, as the rows for Polygon,
// Solana and Pharos show by standing after the phrase rows.
constexpr LabelRow kConfig[] = {
    {"config_eth_address", u8"Eth Address", u8"以太坊节点地址", u8"以太坊節點位址"},
    {"config_contractdir", u8"Contract File Dir", u8"合约文件目录", u8"合約檔案資料夾"},
    {"config_language", u8"Language", u8"语言", u8"語言"},
    {"config_save", u8"Save", u8"保存", u8"儲存"},
    {"config_phrase_acc", u8"Password", u8"密码", u8"密碼"},
    {"config_phrase_show", u8"Show recovery phrase", u8"显示助记词", u8"顯示助記詞"},
    {"config_pol_address", u8"Polygon Address", u8"Polygon 节点地址", u8"Polygon 節點位址"},
    {"config_sol_address", u8"Solana Address", u8"Solana 节点地址", u8"Solana 節點位址"},
    {"config_phrs_address", u8"Pharos Address", u8"Pharos 节点地址", u8"Pharos 節點位址"},
};

// Paragraphs start with a tab; list items with two. The page shows the text
// with its line breaks and tabs as they are.
constexpr LabelRow kAbout[] = {
    {"about_about",
     u8"\tMistrova is a desktop wallet for digital asset management and smart "
     u8"contract calls on the Ethereum family of networks (Ethereum, Polygon, "
     u8"Pharos) and on Solana.\n"
     u8"\tMistrova runs no blockchain node of its own. Connect it to a blockchain "
     u8"node or an RPC service of your choice under System -> System Config. "
     u8"Many providers run public RPC services and offer a free quota after "
     u8"registration, for example:\n"
     u8"\t\tInfura\n"
     u8"\t\tAlchemy\n"
     u8"\t\tQuickNode\n"
     u8"\t\tAnkr\n"
     u8"\t\tChainstack\n"
     u8"\tMistrova is built on these open-source projects: GTK, WebKitGTK, "
     u8"libsecp256k1, libsodium, OpenSSL, LevelDB, libcurl, nlohmann/json and "
     u8"Boost. Our thanks to their authors.\n"
     u8"\tSuggestions and problem reports are welcome on the project's issue tracker.",

     u8"\tMistrova 是一款桌面钱包，提供数字资产管理和智能合约调用功能，"
     u8"支持以太坊系列网络（Ethereum、Polygon、Pharos）和 Solana。\n"
     u8"\tMistrova 自身不运行区块链节点，使用前请在“系统->系统设置”中连接"
     u8"您选择的区块链节点或 RPC 服务。许多服务商提供公共 RPC 服务，"
     u8"注册后一般可获得免费额度，例如：\n"
     u8"\t\tInfura\n"
     u8"\t\tAlchemy\n"
     u8"\t\tQuickNode\n"
     u8"\t\tAnkr\n"
     u8"\t\tChainstack\n"
     u8"\tMistrova 使用了以下开源项目：GTK、WebKitGTK、libsecp256k1、libsodium、"
     u8"OpenSSL、LevelDB、libcurl、nlohmann/json 和 Boost，在此向它们的作者致谢。\n"
     u8"\t欢迎在本项目的问题跟踪系统（issue tracker）中提交建议和问题报告。",

     u8"\tMistrova 是一款桌面錢包，提供數位資產管理與智慧合約呼叫功能，"
     u8"支援以太坊系列網路（Ethereum、Polygon、Pharos）及 Solana。\n"
     u8"\tMistrova 本身不執行區塊鏈節點，使用前請在「系統->系統設定」中連線至"
     u8"您所選擇的區塊鏈節點或 RPC 服務。許多服務商提供公開的 RPC 服務，"
     u8"註冊後通常可享有免費額度，例如：\n"
     u8"\t\tInfura\n"
     u8"\t\tAlchemy\n"
     u8"\t\tQuickNode\n"
     u8"\t\tAnkr\n"
     u8"\t\tChainstack\n"
     u8"\tMistrova 使用了以下開放原始碼專案：GTK、WebKitGTK、libsecp256k1、libsodium、"
     u8"OpenSSL、LevelDB、libcurl、nlohmann/json 及 Boost，謹此向其作者致謝。\n"
     u8"\t歡迎透過本專案的問題追蹤系統（issue tracker）提出建議或回報問題。"},
};

// The Taiwan texts use two words for data on purpose of meaning: 數據空間 is the name of the feature,
// as in the menu labels dataspace and main_changespacepass, while 資料 is used for a single entry.
// Replacing one with the other throughout would break the match with the menu. dataspace_nametaken
// tells the user to show and change the existing note, which are the words of the buttons
// dataspace_show and dataspace_change, so these three rows change together.
constexpr LabelRow kDataSpace[] = {
    {"dataspace_name", u8"Data Name", u8"数据名称", u8"資料名稱"},
    {"dataspace_content", u8"Content", u8"内容", u8"內容"},
    {"dataspace_add", u8"Add", u8"添加", u8"新增"},
    {"dataspace_delete", u8"Delete", u8"删除", u8"刪除"},
    {"dataspace_recover", u8"Recover", u8"还原", u8"還原"},
    {"dataspace_save", u8"Save", u8"保存", u8"儲存"},
    {"dataspace_change", u8"Change", u8"修改", u8"修改"},
    {"dataspace_auth", u8"Personal Data Space Password", u8"个人数据空间密码", u8"個人數據空間密碼"},
    {"dataspace_load", u8"Load", u8"加载", u8"載入"},
    {"dataspace_init", u8"Initialize Password", u8"初始化密码", u8"初始化密碼"},
    {"dataspace_show", u8"Show", u8"显示", u8"顯示"},
    {"dataspace_hide", u8"Hide", u8"隐藏", u8"隱藏"},
    // No element: shown above the answer when a new note's name is taken.
    {"dataspace_nametaken",
     u8"A note with this name already exists. Choose a different name, or show and change that note.",
     u8"已有同名的数据，请换一个名称，或者显示并修改那条数据。",
     u8"已有同名的資料，請換一個名稱，或者顯示並修改那筆資料。"},
};

// The password fields and the Change button come from the shared block.
constexpr LabelRow kChangePass[] = {
    {"changepass_type", u8"Type", u8"类型", u8"類型"},
    {"changepass_address", u8"Address", u8"地址", u8"地址"},
    {"changepass_name", u8"Name", u8"名称", u8"名稱"},
    {"changepass_hint",
     u8"Note: a forgotten password cannot be restored by anyone, and an account "
     u8"whose password is lost can no longer be used. Keep the new password "
     u8"safe, and back up the account's private key before you change it.",
     u8"注意：密码一旦忘记将无法找回，忘记密码的账户也将无法再使用。"
     u8"请妥善保管新密码，并在修改前备份好该账户的私钥。",
     u8"注意：密碼一旦忘記將無法復原，忘記密碼的帳戶也將無法再使用。"
     u8"請妥善保管新密碼，並在變更前備份好該帳戶的私鑰。"},
};

// Only the hint is written here; the four labels for the password fields and the button arrive
// through kCopies. The finished table for "/spacepass.html" therefore has five entries in each
// language. A row added here under one of the copied ids, such as spacepass_old, would have no
// effect, because the copies are written after the page's own rows and replace them.
constexpr LabelRow kSpacePass[] = {
    {"spacepass_hint",
     u8"Note: Please keep your password safe. Forgetting your password cannot be recovered.",
     u8"注意：请妥善保管好密码，忘记密码将无法恢复。",
     u8"注意：請妥善保管您的密碼，忘記密碼將無法復原。"},
};

// There are rows for four kinds and six statuses. A new kind or status needs a row of its own
// here, because the tables hold no fallback text for an id they lack. activity_cancel reads like
// main_cancel in English, but its Chinese texts say "cancel the transaction", which keeps the
// button apart from one that merely closes a dialog; do not replace it with the shorter
// main_cancel texts.
constexpr LabelRow kActivity[] = {
    {"activity_export", u8"Export CSV", u8"导出 CSV", u8"匯出 CSV"},
    // No element: before the name of the file the export wrote.
    {"activity_exported", u8"Saved in the export folder as", u8"已保存到导出目录，文件名", u8"已儲存到匯出資料夾，檔名"},
    {"activity_time", u8"Time", u8"时间", u8"時間"},
    {"activity_kind", u8"Kind", u8"类型", u8"類型"},
    {"activity_status", u8"Status", u8"状态", u8"狀態"},
    {"activity_to", u8"To", u8"收款地址", u8"收款位址"},
    {"activity_amount", u8"Amount", u8"金额", u8"金額"},
    {"activity_fee", u8"Max fee / priority fee per gas", u8"每单位 Gas 最高费用 / 优先费", u8"每單位 Gas 最高費用 / 優先費"},
    {"activity_id", u8"Transaction", u8"交易哈希", u8"交易雜湊值"},
    {"activity_empty", u8"No transactions yet", u8"暂无交易", u8"尚無交易"},
    // No element: the buttons of a pending transaction.
    {"activity_speedup", u8"Speed up", u8"加速", u8"加速"},
    {"activity_cancel", u8"Cancel", u8"取消交易", u8"取消交易"},
    // No element: after a token amount, whose decimals the record does not hold.
    {"activity_baseunits", u8"base units", u8"最小单位", u8"最小單位"},
    // No element: the kinds and statuses of a record.
    {"activity_kind_transfer", u8"Transfer", u8"转账", u8"轉帳"},
    {"activity_kind_token", u8"Token transfer", u8"代币转账", u8"代幣轉帳"},
    {"activity_kind_invoke", u8"Contract call", u8"合约调用", u8"合約呼叫"},
    {"activity_kind_deploy", u8"Deployment", u8"部署合约", u8"部署合約"},
    {"activity_status_unsent", u8"Not sent", u8"未发送", u8"未送出"},
    {"activity_status_pending", u8"Pending", u8"待确认", u8"待確認"},
    {"activity_status_confirmed", u8"Confirmed", u8"已确认", u8"已確認"},
    {"activity_status_failed", u8"Failed", u8"失败", u8"失敗"},
    {"activity_status_dropped", u8"Dropped", u8"已丢弃", u8"已丟棄"},
    {"activity_status_replaced", u8"Replaced", u8"已替换", u8"已替換"},
};

// Name and Address each appear twice with equal texts: addressbook_name and addressbook_address
// are separate ids from the addressbook_col_ pair. Both pairs are needed, since a lookup goes by
// the exact id and never falls back to a similar one. When the wording changes, change both pairs,
// or the page will show two different words for the same thing.
constexpr LabelRow kAddressBook[] = {
    {"addressbook_address", u8"Address", u8"地址", u8"位址"},
    {"addressbook_name", u8"Name", u8"名称", u8"名稱"},
    {"addressbook_add", u8"Add Contact", u8"添加联系人", u8"新增聯絡人"},
    {"addressbook_col_name", u8"Name", u8"名称", u8"名稱"},
    {"addressbook_col_address", u8"Address", u8"地址", u8"位址"},
    {"addressbook_col_newname", u8"New name", u8"新名称", u8"新名稱"},
    // No element: the buttons of a contact's row.
    {"addressbook_rename", u8"Rename", u8"重命名", u8"重新命名"},
    {"addressbook_delete", u8"Delete", u8"删除", u8"刪除"},
    {"addressbook_empty", u8"No contacts yet", u8"暂无联系人", u8"尚無聯絡人"},
};

// A table reaches the interface only if it is listed here; one that is defined above but not
// listed is never loaded. findLabels() compares the key exactly, leading slash included, so
// "/main.html" finds its table and "main.html" gives nullptr. Each key may stand here only once:
// InitRes() assigns the whole table of a page, so a second entry with the same key would replace
// the first one's labels instead of adding to them.
constexpr LabelPage kPages[] = {
    {"/main.html", kMain},
    {"/qianbao.html", kQianbao},
    {"/contractasset.html", kContractAsset},
    {"/transfer.html", kTransfer},
    {"/deploycontract.html", kDeployContract},
    {"/invokecontract.html", kInvokeContract},
    {"/querytx.html", kQueryTx},
    {"/signature.html", kSignature},
    {"/newaccount.html", kNewAccount},
    {"/export.html", kExport},
    {"/import.html", kImport},
    {"/config.html", kConfig},
    {"/about.html", kAbout},
    {"/dataspace.html", kDataSpace},
    {"/changepass.html", kChangePass},
    {"/spacepass.html", kSpacePass},
    {"/activity.html", kActivity},
    {"/addressbook.html", kAddressBook},
};

// InitRes() files these rows under G_Res["common"][language], and findLabels() refuses "common" as
// a language, so a page never receives them directly. The ids serve only as source names for
// kCopies, and a row added here without an entry there stays invisible to the pages. The block is
// built before the copies are made in each language, because the copies read from it.
constexpr LabelRow kShared[] = {
    {"old_pass", u8"Old Password", u8"旧密码", u8"舊密碼"},
    {"new_pass", u8"New Password", u8"新密码", u8"新密碼"},
    {"confirm_pass", u8"Confirm Password", u8"确认密码", u8"確認密碼"},
    {"change", u8"Change", u8"修改", u8"修改"},
};

// Each entry gives the page key, the id on that page and the id in kShared. For "zh-CN", the entry
// for spacepass_old reads 旧密码 from old_pass and stores it in the table of "/spacepass.html". A
// shared id that does not exist makes at() throw std::out_of_range out of InitRes(). A mistyped
// page key raises no error: operator[] creates a table under that key, and the intended page goes
// without its label.
constexpr SharedLabelCopy kCopies[] = {
    {"/changepass.html", "changepass_old", "old_pass"},
    {"/changepass.html", "changepass_new", "new_pass"},
    {"/changepass.html", "changepass_confirm", "confirm_pass"},
    {"/changepass.html", "changepass_change", "change"},
    {"/spacepass.html", "spacepass_old", "old_pass"},
    {"/spacepass.html", "spacepass_new", "new_pass"},
    {"/spacepass.html", "spacepass_confirm", "confirm_pass"},
    {"/spacepass.html", "spacepass_change", "change"},
};

}  // namespace

// A const at namespace scope is private to its source file unless an earlier declaration says
// extern, so res.cpp can use these three names only through the declarations in res_labels.h, and
// that include has to stay. The arrays behind the spans live as long as the program, so the views
// never dangle.
const std::span<const LabelPage> kLabelPages{kPages};
// The span takes its length from the array, as the page entries in kPages do, so a row can be
// added or removed without a count to keep in step.
const std::span<const LabelRow> kSharedLabels{kShared};
// InitRes() goes through these entries once for each language, after the pages of that language
// are filled. With three languages and eight entries that makes 24 labels written. Because the
// copied texts are independent strings, changing a shared label in G_Res later would not reach the
// pages.
const std::span<const SharedLabelCopy> kSharedLabelCopies{kCopies};

}  // namespace mistrova
