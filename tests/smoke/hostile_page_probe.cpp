// The real window with every bound function, showing a page that tries what
// a hostile script would (tests/smoke/hostile_page.html) instead of the
// wallet's own. The page reports through doWebLog; the probe puts a secret
// on the clipboard first and ends when the page says it is done (or after
// 60 s). Usage: mistrova-hostile-page-probe <page.html>
#include <gtk/gtk.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/startup.h"
#include "base/diagnostics.h"
#include "shell/bound_functions.h"
#include "shell/gtk/web_window.h"

namespace {

gboolean quitLoop(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream file(argv[1]);
    std::stringstream page;
    page << file.rdbuf();

    mistrova::setDiagnosticSink([](std::string_view line) {
        std::cout << line << std::endl;
        // Lines come from the call worker: the loop is ended on its own thread.
        if (line == "PROBE-DONE") g_idle_add(quitLoop, nullptr);
    });
    if (auto started = mistrova::startWithoutWindow(); !started) return 1;
    auto window = mistrova::WebWindow::create(false);
    if (!window) {
        std::cout << window.error().message << std::endl;
        return 1;
    }
    (*window)->setTitle("hostile-page-probe");
    (*window)->setSize(1280, 800, mistrova::SizeHint::None);
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "SECRET-ON-CLIPBOARD", -1);
    for (const mistrova::BoundFunction& function : mistrova::boundFunctions()) (void)(*window)->bind(function);
    (*window)->setHtml(page.str());
    g_timeout_add_seconds(60, quitLoop, nullptr);
    (*window)->run();
    return 0;
}
