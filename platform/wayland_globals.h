#pragma once
// What a Wayland compositor offers, asked over its socket before Qt connects to it: the
// names of its global interfaces tell which compositor it is (wayland_globals.cpp).

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The interface names of the globals that the compositor at `socketPath` offers; none when
// it cannot be reached or does not answer within `timeoutMs`.
std::optional<std::vector<std::string>> OfferedWaylandGlobals(const std::string& socketPath,
                                                              int timeoutMs);

// The socket that WAYLAND_DISPLAY names (a path, or a name in XDG_RUNTIME_DIR); none when
// it names none.
std::optional<std::string> WaylandSocketPath();

// Whether the compositor that offers these globals is also an X11 window manager that
// honours the place and stacking an X11 window asks for: KWin and mutter are (their own
// interfaces tell them); sway, weston and other compositors leave an X11 window where they
// put it and keep none of them on top.
bool X11WindowsCanPlaceThemselves(const std::vector<std::string>& globals);

}  // namespace platform
