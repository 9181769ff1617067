#pragma once
// What the wallet knows of a recipient before it pays it: whether this
// wallet has paid it on the network before or holds it as a contact, and
// which known address it resembles without being it. An attacker plants in
// a user's history an address that begins and ends like one they pay, in
// the hope that it is copied by mistake; the resemblance is what the user's
// eye checks, so that is what is compared.
#include <optional>
#include <string>
#include <vector>

#include "common/msg_code.h"

namespace mistrova::activity {

struct KnownAddresses {
    std::vector<std::string> own;             // the wallet's own accounts of the kind
    std::vector<std::string> contacts;        // canonical address texts of the chain kind
    std::vector<std::string> pastRecipients;  // whom this wallet has paid on the network
};

// The wallet's own accounts (given by the chain, which holds the key
// store), the contacts of the kind and the recipients of the network's
// records. What cannot be read counts as unknown: the warnings then err
// towards warning.
[[nodiscard]] KnownAddresses knownAddresses(const std::string& type, const std::string& network,
                                            std::vector<std::string> own);

// What the warnings say of a recipient.
struct RecipientCheck {
    bool known = false;                  // paid before, or a contact
    std::optional<std::string> resembles;  // a known address with the same first and last four characters
};

// The body of an address (an Ethereum-family address without its "0x",
// compared in lower case) decides; the address itself is never its own
// lookalike.
[[nodiscard]] RecipientCheck checkRecipient(const KnownAddresses& known, const std::string& recipient);

// The warnings of a preview about its recipient: "new-recipient" when it is
// not known, "lookalike" (its detail the address it resembles) when an
// unknown recipient resembles a known address. A known recipient is one the
// user has already checked: it gets neither.
struct RecipientWarning {
    std::string code;
    MsgCode text;
    std::string detail;
};
[[nodiscard]] std::vector<RecipientWarning> recipientWarnings(const RecipientCheck& check);

// A warning's text in the current language, with its detail after it.
[[nodiscard]] std::string warningText(MsgCode text, const std::string& detail);

}  // namespace mistrova::activity
