// Asks a window whether its program answers, as a window manager does (_NET_WM_PING): the
// program's event loop sends the ping back to the root window. Prints the time the answer
// took, in milliseconds, and fails when none came within the limit: a program whose event
// loop is held up answers only once it runs again.
//
// Usage: window_ping WINDOW LIMIT_MILLISECONDS   (WINDOW a number, as xdotool gives it)
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "xcb_support.h"

namespace {

using xcb_support::Atom;
using xcb_support::Owned;

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_ping WINDOW LIMIT_MILLISECONDS\n");
    return 2;
  }
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const auto limit = std::chrono::milliseconds(std::atoi(argv[2]));
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "window_ping: no X display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
  // The answer goes to the root window, to whoever listens to its changes or its
  // children's (Qt sends it to the former, the convention says the latter).
  const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &events);
  // A stamp of this ping alone: the window manager pings too.
  const std::uint32_t stamp = 0x4D500000u | (static_cast<std::uint32_t>(getpid()) & 0xFFFFFu);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = protocols;
  message.data.data32[0] = ping;
  message.data.data32[1] = stamp;
  message.data.data32[2] = window;
  const auto start = std::chrono::steady_clock::now();
  xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
  for (;;) {
    while (const Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
      if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) continue;
      const auto& answer = *reinterpret_cast<xcb_client_message_event_t*>(event.get());
      if (answer.window != root || answer.data.data32[0] != ping || answer.data.data32[1] != stamp) {
        continue;
      }
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      std::printf("%lld\n", static_cast<long long>(took.count()));
      return 0;
    }
    if (xcb_connection_has_error(connection) != 0) {
      std::fprintf(stderr, "window_ping: the X server went\n");
      return 1;
    }
    const auto left = limit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start);
    if (left.count() <= 0) {
      std::fprintf(stderr, "window_ping: no answer within %d ms\n", std::atoi(argv[2]));
      return 1;
    }
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}
