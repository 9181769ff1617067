#include "common/webfile.h"

#include "base/embedded.h"

namespace mistrova {

std::span<const EmbeddedFile> embeddedWebFiles();  // generated at build time

std::map<std::string, std::string> G_Files;

void InitHtmlFile() {
    for (const EmbeddedFile& file : embeddedWebFiles()) {
        G_Files[file.path] = std::string(file.bytes.view());
    }
}

}  // namespace mistrova
