#pragma once
// The address book: named addresses of each chain kind, kept in the
// settings database (data/db) under keys of their own prefix, which neither
// the settings nor the account names ever use.
#include <string>
#include <vector>

#include "base/error.h"

namespace mistrova::activity {

struct Contact {
    std::string type;     // "eth" or "sol"
    std::string address;  // the address's canonical text (EIP-55 checksum, or Base58)
    std::string name;
};

// True for a key of the settings database that holds a contact.
[[nodiscard]] bool isContactKey(const std::string& key);

// The canonical text of an address of the kind, read strictly (an
// Ethereum-family address with its checksum when it has mixed case, a
// Solana address of exactly 32 bytes); why not otherwise.
[[nodiscard]] Result<std::string> canonicalAddress(const std::string& type, const std::string& text);

// Saves (or renames) the contact; the address must be canonical already.
[[nodiscard]] Status saveContact(const Contact& contact);
// The contacts of the kind, in address order.
[[nodiscard]] Result<std::vector<Contact>> contactsOf(const std::string& type);
// Removes the contact; false when there was none.
[[nodiscard]] Result<bool> deleteContact(const std::string& type, const std::string& address);

}  // namespace mistrova::activity
