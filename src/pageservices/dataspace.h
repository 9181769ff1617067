/*
 * DoInitDataSpace has to succeed once before the operations that take a password can work, because
 * they check it against the marker written there; DoCheckDataSpace needs no password and tells a
 * page which state the space is in.
 */
#pragma once
// The password-protected store of named notes.
#include <string>

namespace mistrova {

[[nodiscard]] std::string DoSaveDataSpace(const std::string& name, const std::string& content, const std::string& auth);
[[nodiscard]] std::string DoChangeDataSpace(const std::string& name, const std::string& content, const std::string& auth);
[[nodiscard]] std::string DoDeleteDataSpace(const std::string& name, const std::string& auth);
[[nodiscard]] std::string DoGetDataSpace(const std::string& auth);
[[nodiscard]] std::string DoCheckDataSpace();
[[nodiscard]] std::string DoInitDataSpace(const std::string& auth);
[[nodiscard]] std::string DoGetDataItem(const std::string& auth, const std::string& key);
[[nodiscard]] std::string DoChangeSpacePass(const std::string& oldpass, const std::string& newpass);

}  // namespace mistrova
