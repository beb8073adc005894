// Keys typed into a window as the user types them: the window activated as the desktop does it,
// then, once the X keyboard focus is on it (or on a window inside it), the keys through the X
// server (XTEST). A window manager names a window active before the focus has moved to it, and a
// key typed in between goes to the window that had the focus; xdotool's keys chained behind the
// activation, or given with a window, are events sent to that window, which the window manager
// never sees and a toolkit may take differently from typed ones.
#pragma once

#include <functional>
#include <string>

namespace windowfocus {

// How a test waits for a state: until `done` holds or `milliseconds` passed. The test's own
// windows answer the window manager from the test's event loop, so a test with windows of its own
// waits by running it (pumpUntil); the default only sleeps between looks, for another program's.
using Wait = std::function<bool(const std::function<bool()>& done, int milliseconds)>;

// Whether the X keyboard focus on `display` is `window` or a window inside it.
bool holdsFocus(const std::string& display, unsigned long window);

// Activates `window` (through the window manager; with none, the focus is set on it) and waits up
// to 20 s for the focus, asking again while it has not come. False, with the reason, when it did not.
bool focus(const std::string& display, unsigned long window, const Wait& wait = {}, std::string* why = nullptr);

// `focus`, then `input` as xdotool's typing arguments ("key --clearmodifiers Return",
// "type --delay 20 'text'"), typed where the focus is. False, with the reason, when the focus
// never came (nothing is typed then) or xdotool failed.
bool typeInto(const std::string& display, unsigned long window, const std::string& input, const Wait& wait = {},
              std::string* why = nullptr);

}  // namespace windowfocus
