#include "app/process_guard.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace mistrova {

void guardProcess() {
    // LevelDB and any other library make their files with default modes; the
    // mask makes them private whatever folder they land in.
    ::umask(077);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace mistrova
