#include "shell/gtk/web_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

#include "base/diagnostics.h"
#include "base/secure_bytes.h"
#include "rpc/json_rpc_client.h"
#include "shell/bridge_wire.h"
#include "shell/gtk/engine_policy.h"

namespace mistrova {

// Answers come back from the worker thread through the main loop; the link
// lets an answer that arrives after the window is gone fall away harmlessly.
struct WebWindow::Link {
    WebWindow* window = nullptr;  // touched only on the window's thread
};

namespace {

struct PostedAnswer {
    std::shared_ptr<void> link;
    std::string id;
    CallAnswer answer;
};

WebKitWebView* makeView(bool devTools) {
    WebKitWebContext* context = webkit_web_context_get_default();
    static const bool schemeReady = (registerInertScheme(context), true);
    (void)schemeReady;

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, devTools);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // No script reads or writes the clipboard on its own: the page's copy and
    // paste entries work from the user's click (see engine_policy.cpp).
    webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    confineView(view);
    return view;
}

}  // namespace

Status WebWindow::openDisplay() {
    // The program takes no arguments, so GTK reads none either. Once
    // connected, later calls answer at once.
    if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open the window: no display");
    return {};
}

Result<std::unique_ptr<WebWindow>> WebWindow::create(bool devTools) {
    if (auto display = openDisplay(); !display) return fail(display.error());
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    WebKitWebView* view = makeView(devTools);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    return std::unique_ptr<WebWindow>(new WebWindow(window, view));
}

CallWorker::Deliver WebWindow::throughMainLoop(std::shared_ptr<Link> link) {
    return [link = std::move(link)](std::string id, CallAnswer answer) {
        auto* posted = new PostedAnswer{link, std::move(id), std::move(answer)};
        g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, &WebWindow::deliverPosted, posted,
                                   [](gpointer data) { delete static_cast<PostedAnswer*>(data); });
    };
}

int WebWindow::deliverPosted(void* data) {
    auto* posted = static_cast<PostedAnswer*>(data);
    auto* link = static_cast<Link*>(posted->link.get());
    if (link->window != nullptr) link->window->answer(posted->id, posted->answer);
    return G_SOURCE_REMOVE;
}

WebWindow::WebWindow(GtkWidget* window, WebKitWebView* view)
    : window_(window), view_(view), link_(std::make_shared<Link>()), worker_(throughMainLoop(link_)) {
    link_->window = this;
    g_object_ref_sink(window_);
    g_object_ref(view_);  // outlives the window even when the display destroys it

    // Closing hides the window at once and ends the loop; a call that is
    // still running finishes, without waiting on a node, before the program ends.
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, WebWindow* self) -> gboolean {
                         self->onClosed();
                         return TRUE;
                     }),
                     this);
    // Destroyed from outside (the display dropped it): the loop ends too.
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, WebWindow* self) { self->onClosed(); }), this);

    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    const std::string signal = std::string("script-message-received::") + kBridgeChannel;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(&WebWindow::onScriptMessage), this);
    webkit_user_content_manager_register_script_message_handler(content, kBridgeChannel);
}

WebWindow::~WebWindow() {
    worker_.stop();
    link_->window = nullptr;
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
    gtk_widget_destroy(window_);
    g_object_unref(view_);
    g_object_unref(window_);
}

void WebWindow::setTitle(const std::string& title) { gtk_window_set_title(GTK_WINDOW(window_), title.c_str()); }

void WebWindow::setSize(int width, int height, SizeHint hint) {
    GtkWindow* window = GTK_WINDOW(window_);
    if (hint == SizeHint::None) {
        gtk_window_set_resizable(window, TRUE);
        gtk_window_set_default_size(window, width, height);
        return;
    }
    if (hint == SizeHint::Fixed) {
        gtk_window_set_resizable(window, FALSE);
        gtk_widget_set_size_request(window_, width, height);
        return;
    }
    GdkGeometry geometry{};
    geometry.min_width = geometry.max_width = width;
    geometry.min_height = geometry.max_height = height;
    gtk_window_set_geometry_hints(window, nullptr, &geometry,
                                  hint == SizeHint::Min ? GDK_HINT_MIN_SIZE : GDK_HINT_MAX_SIZE);
}

bool WebWindow::bind(const BoundFunction& function) {
    names_.emplace_back(function.name);
    injectBridge();
    return true;
}

// One user script defines every bound name; it is replaced on each bind so
// pages loaded later see all of them before their own scripts run.
void WebWindow::injectBridge() {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    webkit_user_content_manager_remove_all_scripts(content);
    const std::string source = bridgeScript(names_, wireToken_);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

void WebWindow::setHtml(const std::string& html) {
    webkit_web_view_load_html(view_, html.c_str(), kPageBaseUri);
}

void WebWindow::run() {
    gtk_widget_show_all(window_);
    running_ = true;
    gtk_main();
    running_ = false;
    // Answers the worker posted before it stopped are dropped here, on this
    // thread (closed_ is set), instead of lingering in the context.
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

// The worker is stopped while this thread still owns the main context: an
// answer it posts meanwhile is queued for this thread, never run on the
// worker's own (which would touch the window off the main thread).
// A call waiting on a node would hold the hidden program alive for up to the
// request's limit (a minute for a send or an estimate): its node requests
// are given up, so it ends at once. Key derivation and file writes in
// progress still run to their end.
void WebWindow::onClosed() {
    closed_ = true;
    gtk_widget_hide(window_);
    JsonRpcClient::abandonAll();
    worker_.stop();
    if (running_) {
        running_ = false;
        gtk_main_quit();
    }
}

void WebWindow::onScriptMessage(WebKitUserContentManager*, void* result, WebWindow* self) {
    JSCValue* value = webkit_javascript_result_get_js_value(static_cast<WebKitJavascriptResult*>(result));
    if (!jsc_value_is_string(value)) return;
    // The request may carry a password or a key: the copy made here is wiped.
    // (The engine's own string of the message is out of our reach.)
    char* text = jsc_value_to_string(value);
    const std::size_t size = std::strlen(text);
    self->onPageRequest(std::string_view(text, size));
    wipe(text, size);
    g_free(text);
}

// A request the page's bridge script did not write carries no call number to
// answer; it is dropped.
void WebWindow::onPageRequest(std::string_view text) {
    auto call = parsePageRequest(text, wireToken_);
    if (!call) return;
    worker_.submit(std::move(*call));
}

void WebWindow::answer(const std::string& id, const CallAnswer& answer) {
    if (closed_) return;
    const std::string script = settleScript(id, answer, wireToken_);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace mistrova
