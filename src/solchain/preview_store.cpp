/*
 * Holds the process's one preview store, built at first use.
 */
#include "solchain/preview_store.h"

namespace mistrova::solchain {

PreviewStore& previewStore() {
    static PreviewStore store;
    return store;
}

}  // namespace mistrova::solchain
