#include "shell/gtk/engine_policy.h"

namespace mistrova {
namespace {

constexpr const char* kFirstPageShown = "mistrova-first-page-shown";

void failEveryRequest(WebKitURISchemeRequest* request, gpointer) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "nothing is served");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

// Only the page that the program sets is shown; every later navigation (a
// link, a form, a script changing the location) is refused.
gboolean decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
            if (g_object_get_data(G_OBJECT(view), kFirstPageShown) == nullptr) {
                g_object_set_data(G_OBJECT(view), kFirstPageShown, GINT_TO_POINTER(1));
                webkit_policy_decision_use(decision);
            } else {
                webkit_policy_decision_ignore(decision);
            }
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            webkit_policy_decision_ignore(decision);
            return TRUE;
        default:
            return FALSE;  // responses of the page itself: the engine's default
    }
}

GtkWidget* refuseNewWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// The page draws its own right-click menu.
gboolean suppressContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE;
}

constexpr const char* kLastUserInput = "mistrova-last-user-input";
// How long after a click or key press a clipboard read still counts as the
// user's own (the page's paste entry reads right after its click).
constexpr gint64 kUserActionWindowUs = 2 * G_USEC_PER_SEC;

gboolean noteUserInput(GtkWidget* view, GdkEvent*, gpointer) {
    g_object_set_data(G_OBJECT(view), kLastUserInput, GSIZE_TO_POINTER(static_cast<gsize>(g_get_monotonic_time())));
    return FALSE;  // the page still gets the event
}

bool justActed(WebKitWebView* view) {
    const auto last = static_cast<gint64>(GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(view), kLastUserInput)));
    return last != 0 && g_get_monotonic_time() - last <= kUserActionWindowUs;
}

// The page's paste entry may read the clipboard right after the user picked
// it; a script that reads it on its own (at load, on a timer) gets nothing,
// so whatever else the user copied (a password, a key) stays theirs.
// Nothing else is granted.
gboolean decidePermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request) && justActed(view)) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

}  // namespace

void registerInertScheme(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, kPageScheme, failEveryRequest, nullptr, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                          kPageScheme);
}

void confineView(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(refuseNewWindow), nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(suppressContextMenu), nullptr);
    g_signal_connect(view, "permission-request", G_CALLBACK(decidePermission), nullptr);
    g_signal_connect(view, "button-press-event", G_CALLBACK(noteUserInput), nullptr);
    g_signal_connect(view, "key-press-event", G_CALLBACK(noteUserInput), nullptr);
}

}  // namespace mistrova
