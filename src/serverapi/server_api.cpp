/*
 * Holds the one forwarder object and the two functions that replace its chain.
 */
#include "serverapi/server_api.h"

namespace mistrova {

ServerAPI server;

ServerAPI& GetServer(std::shared_ptr<Bchain> chain) {
    server.setServer(std::move(chain));
    return server;
}

void SetServer(std::shared_ptr<Bchain> chain) { server.setServer(std::move(chain)); }

}  // namespace mistrova
