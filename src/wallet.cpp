// The program: start-up, then the one window until the user closes it.
// `--version` and `--help` answer and end before anything else happens, so
// they need neither a display nor a home folder.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/process_guard.h"
#include "app/startup.h"
#include "base/diagnostics.h"
#include "common/webfile.h"
#include "shell/bound_functions.h"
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

constexpr std::string_view kUsage =
    "Usage: mistrova [--version | --help]\n"
    "\n"
    "Mistrova, a desktop wallet for the Ethereum family and Solana.\n"
    "Started without options it opens its window; it needs a graphical display.\n"
    "\n"
    "  --version  print the version and exit\n"
    "  --help     print this text and exit\n"
    "\n"
    "Keys, settings and notes live in ~/.mistrova. Node addresses are entered\n"
    "in the window under System > System Config.\n";

// What the command line asks for: the window (no arguments), a printed text,
// or a refusal of anything else (status 2, the usage on standard error).
// Answers the exit status when the program is to end here.
std::optional<int> answerCommandLine(int argc, char** argv) {
    if (argc <= 1) return std::nullopt;
    const std::string_view option = argv[1];
    if (argc == 2 && option == "--version") {
        std::cout << "mistrova " << MISTROVA_VERSION << '\n';
        return 0;
    }
    if (argc == 2 && (option == "--help" || option == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    std::cerr << "mistrova: unknown arguments";
    for (int i = 1; i < argc; ++i) std::cerr << ' ' << argv[i];
    std::cerr << "\n\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = answerCommandLine(argc, argv)) return *status;
    mistrova::guardProcess();
    // Without a display there is no wallet to start: said first, and before
    // the home folder is made or its stores are opened.
    if (auto display = mistrova::WebWindow::openDisplay(); !display) {
        mistrova::diag(display.error().message);
        return 1;
    }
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
