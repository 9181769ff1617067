#pragma once
// The one window of the program: a GTK window holding a WebKit view, with
// the operations start-up uses, in its order: create, set title, set size,
// bind, set HTML, run, destroy (the destructor).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "shell/bound_functions.h"
#include "shell/bridge_wire.h"
#include "shell/call_protocol.h"
#include "shell/call_worker.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace mistrova {

enum class SizeHint { None, Min, Max, Fixed };

class WebWindow {
public:
    // Connects to the display; fails when there is none. Asked first, so
    // that a start without a display ends before anything is read or made.
    [[nodiscard]] static Status openDisplay();
    // Fails when there is no display to open the window on.
    [[nodiscard]] static Result<std::unique_ptr<WebWindow>> create(bool devTools);
    ~WebWindow();
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    void setTitle(const std::string& title);
    void setSize(int width, int height, SizeHint hint);
    // Every page shown from now on gets a global function of that name.
    bool bind(const BoundFunction& function);
    void setHtml(const std::string& html);
    // Runs the message loop on this thread until the user closes the window.
    void run();
    // Settles the page's call `id` (JSON text) with its answer.
    void answer(const std::string& id, const CallAnswer& answer);

private:
    struct Link;  // what answers posted from the worker hold on to

    WebWindow(GtkWidget* window, WebKitWebView* view);
    [[nodiscard]] static CallWorker::Deliver throughMainLoop(std::shared_ptr<Link> link);
    static int deliverPosted(void* data);
    void injectBridge();
    void onPageRequest(std::string_view text);
    void onClosed();
    static void onScriptMessage(WebKitUserContentManager*, void* result, WebWindow* self);

    GtkWidget* window_;
    WebKitWebView* view_;
    std::vector<std::string> names_;
    std::shared_ptr<Link> link_;
    const std::string wireToken_ = newWireToken();  // see shell/bridge_wire.h
    bool running_ = false;
    bool closed_ = false;
    CallWorker worker_;  // last: stopped first, before the view goes away
};

}  // namespace mistrova
