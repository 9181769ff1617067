#pragma once
// Process-wide protections of the program and the bridge host, set before
// anything else runs: secrets in memory never reach a core file, and every
// file or folder the process makes is private to its user.
namespace mistrova {

// umask 077, no core dumps (RLIMIT_CORE 0), not dumpable (no core, no
// ptrace by other processes of the same user).
void guardProcess();

}  // namespace mistrova
