#pragma once
// Error values of the key store and the key-file codec; callers branch on
// their kind (Error::is), tests compare them whole.
#include "base/error.h"

namespace mistrova::accounts::keystore {

[[nodiscard]] inline Error ErrDecrypt() { return Error("could not decrypt key with given password"); }
[[nodiscard]] inline Error ErrNoMatch() { return Error("no key for given address or file"); }
[[nodiscard]] inline Error ErrAccountAlreadyExists() {
    return Error(ErrorKind::alreadyExists, "account already exists");
}

}  // namespace mistrova::accounts::keystore
