#pragma once
// What the web engine may do beyond showing our one page: nothing. No
// navigation after the first page, no new windows, no engine context menu,
// no reachable base address, no permissions except reading the clipboard
// right after the user's own click or key press.
#include <webkit2/webkit2.h>

namespace mistrova {

// The page's address: a scheme of our own whose every request fails, so the
// page is a secure context (for the clipboard) that can reach nothing.
inline constexpr const char* kPageScheme = "mistrova";
inline constexpr const char* kPageBaseUri = "mistrova://app/main.html";

// Registers kPageScheme on the context; call before any view exists.
void registerInertScheme(WebKitWebContext* context);

// Connects the view's handlers for navigation, new windows, the engine's
// context menu and permission requests.
void confineView(WebKitWebView* view);

}  // namespace mistrova
