// The program: start-up, then the one window until the user closes it.
#include <string>

#include "app/process_guard.h"
#include "app/startup.h"
#include "base/diagnostics.h"
#include "common/webfile.h"
#include "serverapi/bound_functions.h"
#include "shell/gtk/web_window.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A build without its main page still opens a window the user can close.
std::string mainPageText() {
    const auto page = mistrova::G_Files.find("/main.html");
    if (page == mistrova::G_Files.end() || page->second.empty()) {
        mistrova::diag("can not read html");
        return {};
    }
    return page->second;
}

}  // namespace

int main() {
    mistrova::guardProcess();
    // Tables, home folder, settings, node clients, key stores, current chain.
    auto home = mistrova::startWithoutWindow();
    if (!home) {
        mistrova::diag(home.error().message);
        return 1;
    }

    auto window = mistrova::WebWindow::create(/*devTools=*/false);
    if (!window) {
        mistrova::diag(window.error().message);
        return 1;
    }
    (*window)->setTitle("Mistrova");
    (*window)->setSize(kWidth, kHeight, mistrova::SizeHint::None);
    // A refused bind leaves that one function missing; start-up goes on.
    for (const mistrova::BoundFunction& function : mistrova::boundFunctions()) (void)(*window)->bind(function);
    (*window)->setHtml(mainPageText());
    (*window)->run();
    return 0;  // the window is destroyed on the way out
}
