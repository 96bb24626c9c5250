// Takes the CLIPBOARD selection and never answers a request for it, as a hung program
// that owns the clipboard does. Prints "owner" once it holds the selection and "request"
// for every request it leaves unanswered, until it is killed or another program takes
// the clipboard.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Replies and events of xcb are malloc'ed.
struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

int main() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "silent_clipboard_owner: no X display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
  const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
  xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
  const Owned<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, clipboard), nullptr));
  if (!owner || owner->owner != window) {
    std::fprintf(stderr, "silent_clipboard_owner: could not take the clipboard\n");
    return 1;
  }
  std::printf("owner\n");
  std::fflush(stdout);
  for (;;) {
    const Owned<xcb_generic_event_t> event(xcb_wait_for_event(connection));
    if (!event) break;
    const int type = event->response_type & 0x7F;
    if (type == XCB_SELECTION_CLEAR) break;
    // The requester waits in vain.
    if (type == XCB_SELECTION_REQUEST) {
      std::printf("request\n");
      std::fflush(stdout);
    }
  }
  xcb_disconnect(connection);
  return 0;
}
