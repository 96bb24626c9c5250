// Takes the CLIPBOARD selection and never answers a request for it, as a hung program
// that owns the clipboard does; or, given a delay and a file, answers each request that
// long after it came, with the file's bytes as the text (UTF8_STRING), as a busy program
// does. Prints "owner" once it holds the selection, "request" for every request, and
// "answering" just before each answer goes out, until it is killed or another program
// takes the clipboard.
//
// Usage: silent_clipboard_owner [--answer-after MILLISECONDS FILE]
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

namespace {

// Replies and events of xcb are malloc'ed.
struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void Say(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}

struct Answer {
  std::chrono::milliseconds delay;
  std::string text;
};

struct Pending {
  Clock::time_point due;
  xcb_selection_request_event_t request;
};

class Owner {
 public:
  Owner(xcb_connection_t* connection, xcb_window_t window, std::optional<Answer> answer)
      : connection_(connection),
        window_(window),
        answer_(std::move(answer)),
        clipboard_(Atom(connection, "CLIPBOARD")),
        targets_(Atom(connection, "TARGETS")),
        utf8_(Atom(connection, "UTF8_STRING")) {}

  bool Take() {
    xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
    const Owned<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    return owner && owner->owner == window_;
  }

  // Until another program takes the clipboard or the server goes.
  void Serve() {
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    for (;;) {
      while (const Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
        const int type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_CLEAR) return;
        if (type == XCB_SELECTION_REQUEST) {
          Say("request");
          // The requester waits in vain, or until the delay is over.
          if (answer_) {
            pending_.push_back({Clock::now() + answer_->delay,
                                *reinterpret_cast<xcb_selection_request_event_t*>(event.get())});
          }
        }
      }
      if (xcb_connection_has_error(connection_) != 0) return;
      while (!pending_.empty() && pending_.front().due <= Clock::now()) {
        Reply(pending_.front().request);
        pending_.pop_front();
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
  void Reply(const xcb_selection_request_event_t& request) {
    Say("answering");
    xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    if (request.target == targets_) {
      const xcb_atom_t offered[] = {targets_, utf8_};
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                          XCB_ATOM_ATOM, 32, 2, offered);
    } else if (request.target == utf8_) {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8_,
                          8, static_cast<std::uint32_t>(answer_->text.size()),
                          answer_->text.data());
    } else {
      property = XCB_ATOM_NONE;  // refused
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
  }

  xcb_connection_t* connection_;
  xcb_window_t window_;
  std::optional<Answer> answer_;
  xcb_atom_t clipboard_, targets_, utf8_;
  std::deque<Pending> pending_;
};

std::optional<Answer> AnswerFromArguments(int argc, char* argv[]) {
  if (argc != 4 || std::strcmp(argv[1], "--answer-after") != 0) return std::nullopt;
  std::ifstream file(argv[3], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "silent_clipboard_owner: cannot read %s\n", argv[3]);
    std::exit(1);
  }
  return Answer{std::chrono::milliseconds(std::atoi(argv[2])),
                std::string(std::istreambuf_iterator<char>(file), {})};
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 1 && argc != 4) {
    std::fprintf(stderr, "usage: silent_clipboard_owner [--answer-after MILLISECONDS FILE]\n");
    return 2;
  }
  const std::optional<Answer> answer = AnswerFromArguments(argc, argv);
  if (argc == 4 && !answer) {
    std::fprintf(stderr, "usage: silent_clipboard_owner [--answer-after MILLISECONDS FILE]\n");
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "silent_clipboard_owner: no X display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
  Owner owner(connection, window, answer);
  if (!owner.Take()) {
    std::fprintf(stderr, "silent_clipboard_owner: could not take the clipboard\n");
    return 1;
  }
  Say("owner");
  owner.Serve();
  xcb_disconnect(connection);
  return 0;
}
