/*
 * Maps the script names that the page calls to native functions, one table entry per name with its
 * argument count and a small lambda that unpacks the argument list. A call by name arrives through
 * runCallByName, which looks it up with findBoundFunction; runCall then decodes the arguments,
 * checks their number and invokes the lambda. Entries lead either to free functions or, through
 * the shared server object, to the current chain. The text that comes back is encoded as JSON by
 * runCall, not here.
 */
#include "shell/bound_functions.h"

#include "chainaccounts/phrase_accounts.h"
#include "pageservices/activity.h"
#include "pageservices/dataspace.h"
#include "pageservices/net_switch.h"
#include "pageservices/page_services.h"
#include "serverapi/server_api.h"

namespace mistrova {
namespace {

using Args = std::vector<std::string>;
using Answer = std::optional<std::string>;

// The lambdas index their arguments directly and rely on runCall to refuse a list whose length
// differs from paramCount. An entry's count must therefore be one more than the highest index it
// reads: doInvokeContract declares 6 and reads a[0] to a[5], so a page that sends five texts gets
// "function arguments mismatch" and the lambda does not run. A JSON null counts as an argument and
// reaches the lambda as an empty text.
const std::vector<BoundFunction>& table() {
    // Built on the first call and kept until the program ends, so pointers to its entries stay
    // valid. The lambdas capture nothing and name server itself, so a switch of network needs no
    // new table: the next call reads the new chain. doWebLog returns nullopt, which runCall
    // answers as null with status 0.
    static const std::vector<BoundFunction> functions = {
        // Page services and the network switch.
        {"doWebLog", 1, [](const Args& a) -> Answer { DoWebLog(a[0]); return std::nullopt; }},
        {"doConfig", 1, [](const Args& a) -> Answer { return DoConfig(a[0]); }},
        {"doGetConfig", 1, [](const Args& a) -> Answer { return DoGetConfig(a[0]); }},
        {"doGetRes", 1, [](const Args& a) -> Answer { return DoGetRes(a[0]); }},
        {"doGetMsg", 1, [](const Args& a) -> Answer { return DoGetMsg(a[0]); }},
        {"doGetComponent", 1, [](const Args& a) -> Answer { return DoGetComponent(a[0]); }},
        {"doChangeNet", 1, [](const Args& a) -> Answer { return DoChangeNet(a[0]); }},
        // Data space.
        {"doSaveDataSpace", 3, [](const Args& a) -> Answer { return DoSaveDataSpace(a[0], a[1], a[2]); }},
        {"doChangeDataSpace", 3, [](const Args& a) -> Answer { return DoChangeDataSpace(a[0], a[1], a[2]); }},
        {"doDeleteDataSpace", 2, [](const Args& a) -> Answer { return DoDeleteDataSpace(a[0], a[1]); }},
        {"doGetDataSpace", 1, [](const Args& a) -> Answer { return DoGetDataSpace(a[0]); }},
        {"doCheckDataSpace", 0, [](const Args&) -> Answer { return DoCheckDataSpace(); }},
        {"doInitDataSpace", 1, [](const Args& a) -> Answer { return DoInitDataSpace(a[0]); }},
        {"doGetDataItem", 2, [](const Args& a) -> Answer { return DoGetDataItem(a[0], a[1]); }},
        {"doChangeSpacePass", 2, [](const Args& a) -> Answer { return DoChangeSpacePass(a[0], a[1]); }},
        // Chain operations, forwarded to whichever chain is current at call time.
        {"doNewAccount", 2, [](const Args& a) -> Answer { return server.DoNewAccount(a[0], a[1]); }},
        {"doGetAccounts", 0, [](const Args&) -> Answer { return server.DoGetAccounts(); }},
        {"doChangeAccountName", 2, [](const Args& a) -> Answer { return server.DoChangeAccountName(a[0], a[1]); }},
        {"doImportAccount", 3, [](const Args& a) -> Answer { return server.DoImportAccount(a[0], a[1], a[2]); }},
        {"doExportAccount", 2, [](const Args& a) -> Answer { return server.DoExportAccount(a[0], a[1]); }},
        {"doGetAccountName", 1, [](const Args& a) -> Answer { return server.DoGetAccountName(a[0]); }},
        {"doTransfer", 4, [](const Args& a) -> Answer { return server.DoTransfer(a[0], a[1], a[2], a[3]); }},
        {"doGetBalance", 1, [](const Args& a) -> Answer { return server.DoGetBalance(a[0]); }},
        {"doGetFee", 0, [](const Args&) -> Answer { return server.DoGetFee(); }},
        {"doGetContract", 0, [](const Args&) -> Answer { return server.DoGetContract(); }},
        {"doImportContract", 1, [](const Args& a) -> Answer { return server.DoImportContract(a[0]); }},
        {"doDeployContract", 5, [](const Args& a) -> Answer { return server.DoDeployContract(a[0], a[1], a[2], a[3], a[4]); }},
        {"doCheckNode", 0, [](const Args&) -> Answer { return server.DoCheckNode(); }},
        {"doLoadABI", 1, [](const Args& a) -> Answer { return server.DoLoadABI(a[0]); }},
        {"doReadContract", 5, [](const Args& a) -> Answer { return server.DoReadContract(a[0], a[1], a[2], a[3], a[4]); }},
        {"doQueryTx", 1, [](const Args& a) -> Answer { return server.DoQueryTx(a[0]); }},
        {"doSignature", 1, [](const Args& a) -> Answer { return server.DoSignature(a[0]); }},
        {"doGetAbiFile", 0, [](const Args&) -> Answer { return server.DoGetAbiFile(); }},
        {"doGetBinFile", 0, [](const Args&) -> Answer { return server.DoGetBinFile(); }},
        {"doInvokeContract", 6, [](const Args& a) -> Answer { return server.DoInvokeContract(a[0], a[1], a[2], a[3], a[4], a[5]); }},
        {"doDeleteContract", 1, [](const Args& a) -> Answer { return server.DoDeleteContract(a[0]); }},
        {"doSignatureVerify", 1, [](const Args& a) -> Answer { return server.DoSignatureVerify(a[0]); }},
        {"doChangeAccountPass", 4, [](const Args& a) -> Answer { return server.DoChangeAccountPass(a[0], a[1], a[2], a[3]); }},
        {"doInvokeEstimate", 4, [](const Args& a) -> Answer { return server.DoInvokeEstimate(a[0], a[1], a[2], a[3]); }},
        {"doGetContractBalance", 3, [](const Args& a) -> Answer { return server.DoGetContractBalance(a[0], a[1], a[2]); }},
        {"doDeployEstimate", 4, [](const Args& a) -> Answer { return server.DoDeployEstimate(a[0], a[1], a[2], a[3]); }},
        // The confirmation of a send, after the 41 of the first release.
        {"doPreviewSend", 2, [](const Args& a) -> Answer { return server.DoPreviewSend(a[0], a[1]); }},
        {"doSendPreviewed", 2, [](const Args& a) -> Answer { return server.DoSendPreviewed(a[0], a[1]); }},
        // The activity of an account and the address book.
        {"doGetActivity", 1, [](const Args& a) -> Answer { return DoGetActivity(a[0]); }},
        {"doExportActivity", 1, [](const Args& a) -> Answer { return DoExportActivity(a[0]); }},
        {"doSaveContact", 2, [](const Args& a) -> Answer { return DoSaveContact(a[0], a[1]); }},
        {"doGetContacts", 0, [](const Args&) -> Answer { return DoGetContacts(); }},
        {"doDeleteContact", 1, [](const Args& a) -> Answer { return DoDeleteContact(a[0]); }},
        // The recovery phrase of both chains, whichever chain is current.
        {"doNewPhrase", 2, [](const Args& a) -> Answer { return chainaccounts::newPhrase(a[0], a[1]); }},
        {"doImportPhrase", 4, [](const Args& a) -> Answer { return chainaccounts::importPhrase(a[0], a[1], a[2], a[3]); }},
        {"doDeriveAccount", 3, [](const Args& a) -> Answer { return chainaccounts::deriveAccount(a[0], a[1], a[2]); }},
        {"doExportPhrase", 1, [](const Args& a) -> Answer { return chainaccounts::exportPhrase(a[0]); }},
    };
    return functions;
}

}  // namespace

// A view of the static table, not a copy. Its order is that of the entries above, so an entry
// added in the middle shifts those after it.
std::span<const BoundFunction> boundFunctions() { return table(); }

// Answers a pointer into the table, which the caller must not delete, or nullptr for an unknown
// name; runCallByName turns that into a rejection quoting the name.
const BoundFunction* findBoundFunction(std::string_view name) {
    // Taken by reference: the address of a loop copy would dangle once the function returns.
    for (const BoundFunction& f : table()) {
        // Compares the characters, not the pointers, and minds case: dotransfer does not find
        // doTransfer.
        if (name == f.name) return &f;
    }
    return nullptr;
}

}  // namespace mistrova
