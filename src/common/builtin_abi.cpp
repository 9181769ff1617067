#include "common/builtin_abi.h"

#include "base/embedded.h"

namespace mistrova {

std::span<const EmbeddedFile> embeddedAbiFiles();  // generated at build time

std::map<std::string, std::string> G_Abis;

// The files are named "/<name>.json"; the table is keyed by the bare name.
void InitAbiFile() {
    for (const EmbeddedFile& file : embeddedAbiFiles()) {
        std::string name = file.path + 1;
        name = name.substr(0, name.rfind('.'));
        G_Abis[name] = std::string(file.bytes.view());
    }
}

}  // namespace mistrova
