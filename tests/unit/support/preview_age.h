#pragma once
// The bridge host takes every preview to be as many seconds older as a file
// says (read at each look; see the bridge), so a test shows the refusal of
// an expired preview without waiting two minutes.
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace mistrova::testing {

class PreviewAge {
public:
    PreviewAge() { set(0); }

    void set(int seconds) const { std::ofstream(path()) << seconds; }

    // Runs `start` (which starts the host) with the host told where the
    // file is; the host keeps its copy of the setting.
    template <class Start>
    void startHost(Start start) const {
        ::setenv("MISTROVA_BRIDGE_PREVIEW_AGE_FILE", path().c_str(), 1);
        start();
        ::unsetenv("MISTROVA_BRIDGE_PREVIEW_AGE_FILE");
    }

private:
    std::string path() const { return dir_.str() + "/age"; }

    TempDir dir_;
};

}  // namespace mistrova::testing
