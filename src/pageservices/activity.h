#pragma once
// The activity of an account and the address book, for the current network:
// the journal's records (pending ones looked up again), their export as
// CSV, and the contacts of the network's chain kind.
#include <string>

namespace mistrova {

[[nodiscard]] std::string DoGetActivity(const std::string& address);
[[nodiscard]] std::string DoExportActivity(const std::string& address);
[[nodiscard]] std::string DoSaveContact(const std::string& address, const std::string& name);
[[nodiscard]] std::string DoGetContacts();
[[nodiscard]] std::string DoDeleteContact(const std::string& address);

}  // namespace mistrova
