/*
 * Holds the process's single store in a static built on first use.
 */
#include "ethchain/preview_store.h"

namespace mistrova::ethchain {

PreviewStore& previewStore() {
    static PreviewStore store;
    return store;
}

}  // namespace mistrova::ethchain
