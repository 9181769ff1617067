// The network switch: the bound DoChangeNet sets the selected network and
// gives the shared forwarder (serverapi) the chain of that network.
#include "pageservices/net_switch.h"

#include "common/config.h"
#include "common/msg.h"
#include "ethchain/eth_chain.h"
#include "serverapi/server_api.h"
#include "solchain/sol_chain.h"

namespace mistrova {

namespace {

int netNumber(const std::string& name) {
    if (name == "Ethereum") return kNetEthereum;
    if (name == "Polygon") return kNetPolygon;
    if (name == "Solana") return kNetSolana;
    if (name == "Pharos") return kNetPharos;
    return kNetOther;
}

}  // namespace

std::string DoChangeNet(const std::string& nettype) {
    int net = netNumber(nettype);
    if (net != G_NetType) {
        G_NetType = net;
        if (net == kNetSolana) {
            SetServer(std::make_shared<SolChain>());
        } else {
            // The next Ethereum-family request connects to the new network's node.
            g_Etherclient.reset();
            SetServer(std::make_shared<EthChain>());
        }
    }
    return GetResult(MsgCode::Success);
}

}  // namespace mistrova
