// A clipboard owner that behaves as a troublesome program does. Without options it takes
// the CLIPBOARD selection and never answers a request for it, as a hung program does.
//   --answer-after MILLISECONDS FILE
//       answers each request that long after it came, with the file's bytes as the text
//       (UTF8_STRING), as a busy program does
//   --incr-without-waiting append|replace FILE
//       hands the file's bytes over in pieces (INCR), 3 s after each request, but writes
//       every piece as soon as the reader has taken the first notice away instead of
//       waiting for it to take each piece, appending to the property or replacing it
//   --take-on-focus WINDOW FILE
//       takes the clipboard only once the window (a number, as xdotool gives it) has the
//       keyboard focus, as a compositor hands the clipboard to Xwayland's windows, and then
//       answers at once
// Prints "owner" once it holds the selection, "request" and "requestor 0x... PROPERTY"
// (the requesting window, and its property that the answer goes to) for every request, "answering" just before an answer goes out and
// "answered" once the X server has it, until it is killed or another program takes the
// clipboard.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "xcb_support.h"

namespace {

using xcb_support::Atom;
using xcb_support::Owned;
using Clock = std::chrono::steady_clock;

void Say(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}

enum class Mode { Silent, Late, IncrAppend, IncrReplace, OnFocus };

struct Options {
  Mode mode = Mode::Silent;
  std::chrono::milliseconds delay{0};
  xcb_window_t focusWindow = 0;
  std::string text;
};

struct Pending {
  Clock::time_point due;
  xcb_selection_request_event_t request;
};

class Owner {
 public:
  Owner(xcb_connection_t* connection, xcb_window_t window, Options options)
      : connection_(connection),
        window_(window),
        options_(std::move(options)),
        clipboard_(Atom(connection, "CLIPBOARD")),
        targets_(Atom(connection, "TARGETS")),
        utf8_(Atom(connection, "UTF8_STRING")),
        incr_(Atom(connection, "INCR")) {}

  bool Take() {
    xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
    const Owned<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    return owner && owner->owner == window_;
  }

  // Until the window has the keyboard focus: told by its focus events, and asked once
  // beforehand, in case it already has it.
  bool WaitForFocus() {
    const std::uint32_t events = XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(connection_, options_.focusWindow, XCB_CW_EVENT_MASK, &events);
    if (HasFocus()) return true;
    for (;;) {
      const Owned<xcb_generic_event_t> event{xcb_wait_for_event(connection_)};
      if (!event) return false;
      if ((event->response_type & 0x7F) == XCB_FOCUS_IN && HasFocus()) return true;
    }
  }

  // Until another program takes the clipboard or the server goes.
  void Serve() {
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    for (;;) {
      while (const Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
        const int type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_CLEAR) return;
        if (type != XCB_SELECTION_REQUEST) continue;
        const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
        Say("request");
        std::printf("requestor 0x%x %s\n", request.requestor, AtomName(PropertyOf(request)).c_str());
        std::fflush(stdout);
        switch (options_.mode) {
          case Mode::Silent:
            break;  // the requester waits in vain
          case Mode::Late:
          case Mode::OnFocus:
          case Mode::IncrAppend:
          case Mode::IncrReplace:
            pending_.push_back({Clock::now() + options_.delay, request});
            break;
        }
      }
      if (xcb_connection_has_error(connection_) != 0) return;
      while (!pending_.empty() && pending_.front().due <= Clock::now()) {
        const xcb_selection_request_event_t request = pending_.front().request;
        pending_.pop_front();
        const bool inPieces = options_.mode == Mode::IncrAppend || options_.mode == Mode::IncrReplace;
        if (inPieces && request.target == utf8_) {
          ReplyInPieces(request);
        } else {
          Reply(request);
        }
      }
      int timeout = -1;  // until an event comes
      if (!pending_.empty()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(pending_.front().due - Clock::now());
        timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
      }
      poll(&fd, 1, timeout);
    }
  }

 private:
  bool HasFocus() {
    const Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return focus && focus->focus == options_.focusWindow;
  }

  std::string AtomName(xcb_atom_t atom) {
    const Owned<xcb_get_atom_name_reply_t> name(
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (!name) return "?";
    return std::string(xcb_get_atom_name_name(name.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
  }

  static xcb_atom_t PropertyOf(const xcb_selection_request_event_t& request) {
    return request.property == XCB_ATOM_NONE ? request.target : request.property;
  }

  void Reply(const xcb_selection_request_event_t& request) {
    Say("answering");
    xcb_atom_t property = PropertyOf(request);
    if (request.target == targets_) {
      const xcb_atom_t offered[] = {targets_, utf8_};
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                          XCB_ATOM_ATOM, 32, 2, offered);
    } else if (request.target == utf8_) {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8_,
                          8, static_cast<std::uint32_t>(options_.text.size()),
                          options_.text.data());
    } else {
      property = XCB_ATOM_NONE;  // refused
    }
    Notify(request, property);
    Answered();
  }

  void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
  }

  // Once a request made after everything before it has come back, the server has done
  // everything before it.
  void Answered() {
    const Owned<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    Say("answered");
  }

  // The INCR notice, then, once the reader has deleted it, every piece in a row and the
  // empty piece that ends the text, without waiting for the reader to take any of them.
  void ReplyInPieces(const xcb_selection_request_event_t& request) {
    Say("answering");
    const xcb_atom_t property = PropertyOf(request);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &events);
    const auto size = static_cast<std::uint32_t>(options_.text.size());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32,
                        1, &size);
    Notify(request, property);
    xcb_flush(connection_);
    if (!WaitForDeletion(request.requestor, property)) return;
    const auto mode = options_.mode == Mode::IncrAppend ? XCB_PROP_MODE_APPEND : XCB_PROP_MODE_REPLACE;
    constexpr std::size_t kPiece = 65536;
    for (std::size_t at = 0; at < options_.text.size(); at += kPiece) {
      const std::size_t length = std::min(kPiece, options_.text.size() - at);
      xcb_change_property(connection_, mode, request.requestor, property, utf8_, 8,
                          static_cast<std::uint32_t>(length), options_.text.data() + at);
    }
    xcb_change_property(connection_, mode, request.requestor, property, utf8_, 8, 0, nullptr);
    Answered();
  }

  bool WaitForDeletion(xcb_window_t window, xcb_atom_t property) {
    for (;;) {
      const Owned<xcb_generic_event_t> event{xcb_wait_for_event(connection_)};
      if (!event) return false;
      if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
      const auto& notify = *reinterpret_cast<xcb_property_notify_event_t*>(event.get());
      if (notify.window == window && notify.atom == property &&
          notify.state == XCB_PROPERTY_DELETE) {
        return true;
      }
    }
  }

  xcb_connection_t* connection_;
  xcb_window_t window_;
  Options options_;
  xcb_atom_t clipboard_, targets_, utf8_, incr_;
  std::deque<Pending> pending_;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: silent_clipboard_owner [--answer-after MILLISECONDS FILE |\n"
               "         --incr-without-waiting append|replace FILE | --take-on-focus WINDOW FILE]\n");
  std::exit(2);
}

std::string Contents(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "silent_clipboard_owner: cannot read %s\n", path);
    std::exit(1);
  }
  return std::string(std::istreambuf_iterator<char>(file), {});
}

Options OptionsFromArguments(int argc, char* argv[]) {
  Options options;
  if (argc == 1) return options;
  if (argc != 4) Usage();
  const std::string option = argv[1], value = argv[2];
  if (option == "--answer-after") {
    options.mode = Mode::Late;
    options.delay = std::chrono::milliseconds(std::atoi(argv[2]));
  } else if (option == "--incr-without-waiting" && (value == "append" || value == "replace")) {
    options.mode = value == "append" ? Mode::IncrAppend : Mode::IncrReplace;
    options.delay = std::chrono::milliseconds(3000);
  } else if (option == "--take-on-focus") {
    options.mode = Mode::OnFocus;
    options.focusWindow = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    if (options.focusWindow == 0) Usage();
  } else {
    Usage();
  }
  options.text = Contents(argv[3]);
  return options;
}

}  // namespace

int main(int argc, char* argv[]) {
  const Options options = OptionsFromArguments(argc, argv);
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "silent_clipboard_owner: no X display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
  Owner owner(connection, window, options);
  if (options.mode == Mode::OnFocus && !owner.WaitForFocus()) {
    std::fprintf(stderr, "silent_clipboard_owner: the X server went before the focus came\n");
    return 1;
  }
  if (!owner.Take()) {
    std::fprintf(stderr, "silent_clipboard_owner: could not take the clipboard\n");
    return 1;
  }
  Say("owner");
  owner.Serve();
  xcb_disconnect(connection);
  return 0;
}
