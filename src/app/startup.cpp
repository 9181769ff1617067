/*
 * Finds the user's home folder and runs the start-up steps in a fixed order: the four Init calls
 * first, then the folder, then the calls that are handed its path. A home folder that cannot be
 * found is the one failure reported to the caller.
 */
#include "app/startup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "base/fs.h"
#include "chainaccounts/chain_kinds.h"
#include "common/builtin_abi.h"
#include "common/config.h"
#include "common/msg.h"
#include "common/res.h"
#include "common/webfile.h"
#include "ethchain/eth_chain.h"
#include "serverapi/server_api.h"

namespace mistrova {

Result<std::string> userHomeDir() {
    // An empty HOME counts as unset; accepting it would turn the folder below into "/.mistrova".
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::string(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return std::string(entry->pw_dir);
    }
    return fail("cannot determine the home folder");
}

Result<std::string> startWithoutWindow() {
    InitHtmlFile();
    InitAbiFile();
    InitMsg();
    InitRes();

    auto home = userHomeDir();
    if (!home) return fail(home.error());
    const std::string dir = *home + "/.mistrova";
    // A folder that cannot be made shows up in the later steps that write below it.
    (void)makePrivateDir(dir);

    InitGlobal(dir);
    chainaccounts::openAccounts(dir);
    GetServer(std::make_shared<EthChain>());
    return dir;
}

}  // namespace mistrova
