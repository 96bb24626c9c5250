// The compositor probe against a stand-in compositor on a socket of the test's: the globals
// it announces come back whole, however the bytes are split; an error, a closed socket or
// silence give none; and the compositors are told apart by what they offer.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/wayland_globals.h"

namespace {

using Bytes = std::vector<char>;

// Copies the word in the machine's own byte order, which is what the Wayland wire format uses, so
// nothing is swapped.
void AppendWord(Bytes& out, std::uint32_t word) {
  const auto* bytes = reinterpret_cast<const char*>(&word);
  out.insert(out.end(), bytes, bytes + sizeof word);
}

// A message to the client: the object's id, size and opcode, the arguments.
Bytes Event(std::uint32_t object, std::uint16_t opcode, const Bytes& arguments) {
  Bytes message;
  AppendWord(message, object);
  // The size counts the 8 header bytes too and sits in the upper 16 bits, above the opcode: 4
  // bytes of arguments give 12 << 16.
  AppendWord(message, static_cast<std::uint32_t>((8 + arguments.size()) << 16) | opcode);
  message.insert(message.end(), arguments.begin(), arguments.end());
  return message;
}

Bytes Global(std::uint32_t name, const std::string& interface) {
  Bytes arguments;
  AppendWord(arguments, name);
  // The length on the wire includes the closing 0 but not the padding after it.
  AppendWord(arguments, static_cast<std::uint32_t>(interface.size() + 1));
  arguments.insert(arguments.end(), interface.begin(), interface.end());
  // Adds 1 to 4 zeros, so the closing 0 is there even when the length is a multiple of 4:
  // "wl_compositor" has 13 characters, 13 % 4 is 1, and 3 zeros bring it to 16.
  arguments.resize(arguments.size() + 4 - interface.size() % 4, '\0');  // 0, then padding
  AppendWord(arguments, 1);  // version
  // Object 2 is the id the client gives its registry in the first request, and event 0 of a
  // registry announces a global.
  return Event(2, 0, arguments);
}

Bytes Done() {
  Bytes arguments;
  AppendWord(arguments, 7);  // the display's serial
  // Object 3 is the callback the client names in its sync request; this event marks the end of the
  // globals announced so far.
  return Event(3, 0, arguments);
}

// An error event of the display, object 1: the faulty object, a code and a text. "bad" with its 0
// fills 4 bytes exactly, so no padding follows.
Bytes DisplayError() {
  Bytes arguments;
  AppendWord(arguments, 1);
  AppendWord(arguments, 0);
  AppendWord(arguments, 4);
  arguments.insert(arguments.end(), {'b', 'a', 'd', '\0'});
  return Event(1, 0, arguments);
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One client's visit: reads its two requests, checks them, answers with `reply` in pieces
// of `piece` bytes, and closes the connection (or keeps it open while `silentMs` passes).
class StandInCompositor {
 public:
  // The socket is bound and listening before the thread starts, so a client can connect as soon as
  // the constructor returns. `piece` must not be 0, or the sending loop would never advance.
  StandInCompositor(Bytes reply, std::size_t piece, bool closeEarly = false)
      : path_(dir_.filePath(QStringLiteral("wayland-test")).toStdString()) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    server_ = std::thread([this, reply = std::move(reply), piece, closeEarly] {
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      // Two requests of 12 bytes, each an 8-byte header and one new id. A stream may deliver them
      // in parts, hence the loop; a client that hangs up early leaves `got` below 24.
      std::array<char, 24> request{};
      std::size_t got = 0;
      while (got < request.size()) {
        const ssize_t n = ::read(client, request.data() + got, request.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      requests_.assign(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(got));
      // With `closeEarly` the reply is dropped entirely: the client sees the stream end right
      // after its requests.
      if (!closeEarly) {
        // The last piece is cut to what is left. MSG_NOSIGNAL turns a send to a client that has
        // already gone into an error instead of a SIGPIPE that would end the test program.
        for (std::size_t at = 0; at < reply.size(); at += piece) {
          (void)::send(client, reply.data() + at, std::min(piece, reply.size() - at), MSG_NOSIGNAL);
        }
      }
      // Waits for the client to hang up before closing its own end.
      char ignored = 0;
      if (!closeEarly) (void)::read(client, &ignored, 1);
      ::close(client);
    });
  }
  // The thread has to finish before its listener is closed and the members it uses go. It waits in
  // accept, so a test that creates a compositor must also connect to it.
  ~StandInCompositor() {
    if (server_.joinable()) server_.join();
    ::close(listener_);
  }
  const std::string& path() const { return path_; }
  // Joining first makes the thread's write to `requests_` complete and visible here. Call it once,
  // after the client has hung up: a second join would throw. The destructor then finds nothing
  // left to join.
  Bytes requests() {
    server_.join();
    server_ = std::thread();
    return requests_;
  }

 private:
  // Must stay declared before `path_`, whose initializer asks it for the folder.
  QTemporaryDir dir_;
  std::string path_;
  int listener_ = -1;
  std::thread server_;
  Bytes requests_;
};

TEST(WaylandGlobals, AsksForTheRegistryAndASync) {
  StandInCompositor compositor(Joined({Global(1, "wl_compositor"), Done()}), 4096);
  EXPECT_TRUE(platform::OfferedWaylandGlobals(compositor.path(), 5000));
  Bytes expected;
  // Two requests to the display, object 1: opcode 1 asks for the registry as new object 2, opcode
  // 0 for a sync as new object 3. `Global` and `Done` answer to these ids.
  for (std::uint32_t word : {1U, (12U << 16) | 1U, 2U, 1U, (12U << 16) | 0U, 3U}) {
    AppendWord(expected, word);
  }
  EXPECT_EQ(compositor.requests(), expected);
}

TEST(WaylandGlobals, ComeBackWholeHoweverTheBytesArrive) {
  const std::vector<std::string> names{"wl_compositor", "xdg_wm_base", "wl_seat", "abc",
                                       "zwlr_layer_shell_v1"};
  Bytes reply;
  std::uint32_t number = 1;
  for (const std::string& name : names) reply = Joined({reply, Global(number++, name)});
  // The global sent after the end of the list must not turn up in the result, which is compared
  // with `names` alone.
  reply = Joined({reply, Done(), Global(number, "after_done")});
  // Pieces of 1, 3 and 7 bytes cut through headers, words and names; the last size sends
  // everything at once.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, reply.size()}) {
    SCOPED_TRACE(piece);
    StandInCompositor compositor(reply, piece);
    EXPECT_EQ(platform::OfferedWaylandGlobals(compositor.path(), 5000), names);
  }
}

TEST(WaylandGlobals, NoneOnAnErrorAClosedSocketOrNoCompositor) {
  {
    // The error comes before the end of the list, and the complete ending after it must not rescue
    // the globals already read. The first piece of 64 bytes holds the global (36), the error (24)
    // and 4 bytes of the ending.
    StandInCompositor compositor(Joined({Global(1, "wl_compositor"), DisplayError(), Done()}), 64);
    EXPECT_FALSE(platform::OfferedWaylandGlobals(compositor.path(), 5000));
  }
  {
    StandInCompositor compositor(Global(1, "wl_compositor"), 64, /*closeEarly=*/true);
    EXPECT_FALSE(platform::OfferedWaylandGlobals(compositor.path(), 5000));
  }
  EXPECT_FALSE(platform::OfferedWaylandGlobals("/nonexistent/wayland-0", 5000));
}

TEST(WaylandGlobals, NoneFromACompositorThatNeverEndsTheList) {
  // Answers the registry but not the sync, and keeps the connection open.
  StandInCompositor compositor(Global(1, "wl_compositor"), 64);
  // The client has to give up by its own limit, here a short one; its hanging up is also what lets
  // the compositor's thread end and be joined.
  EXPECT_FALSE(platform::OfferedWaylandGlobals(compositor.path(), 200));
}

TEST(WaylandGlobals, SocketFromTheEnvironment) {
  struct Case {
    const char* display;
    const char* runtime;
    std::optional<std::string> path;
  };
  // A relative name is joined to the runtime folder and needs one; an absolute path is taken as it
  // stands, with or without the folder. An empty display name gives no path.
  const Case cases[] = {
      {"wayland-1", "/run/user/5", "/run/user/5/wayland-1"},
      {"/tmp/x/wayland-2", "/run/user/5", "/tmp/x/wayland-2"},
      {"/tmp/x/wayland-2", "", "/tmp/x/wayland-2"},
      {"wayland-1", "", std::nullopt},
      {"", "/run/user/5", std::nullopt},
  };
  // The environment belongs to the whole process, so the values are kept for writing back after
  // the loop. EXPECT_EQ does not leave the test on a failure, so those lines are still reached.
  const QByteArray display = qgetenv("WAYLAND_DISPLAY");
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " in " + c.runtime);
    qputenv("WAYLAND_DISPLAY", c.display);
    qputenv("XDG_RUNTIME_DIR", c.runtime);
    EXPECT_EQ(platform::WaylandSocketPath(), c.path);
  }
  qputenv("WAYLAND_DISPLAY", display);
  qputenv("XDG_RUNTIME_DIR", runtime);
}

TEST(WaylandGlobals, TellTheCompositorsWhoseX11WindowsPlaceThemselves) {
  using Globals = std::vector<std::string>;
  const Globals common{"wl_compositor", "wl_shm", "xdg_wm_base", "wl_seat", "wl_output"};
  // Puts the names every compositor here shares in front of its own, so a case also shows that the
  // shared ones do not decide the answer.
  const auto with = [&common](std::initializer_list<const char*> own) {
    Globals all = common;
    all.insert(all.end(), own.begin(), own.end());
    return all;
  };
  struct Case {
    const char* compositor;
    Globals globals;
    bool placeThemselves;
  };
  // Sway offers a global named after KWin and still counts as false, so neither that name nor its
  // prefix may be taken as proof of KWin. The last case asks for whole names to be compared: a
  // longer name with a known beginning does not match.
  const Case cases[] = {
      {"KWin", with({"org_kde_kwin_server_decoration_manager", "org_kde_plasma_shell",
                     "org_kde_kwin_blur_manager"}),
       true},
      {"KWin without its shell", with({"org_kde_kwin_shadow_manager"}), true},
      {"mutter", with({"gtk_shell1", "gtk_primary_selection_device_manager"}), true},
      {"sway", with({"zwlr_layer_shell_v1", "org_kde_kwin_server_decoration_manager",
                     "zxdg_decoration_manager_v1"}),
       false},
      {"weston", with({"weston_desktop_shell", "weston_capture_v1"}), false},
      {"nothing", {}, false},
      {"a name that starts like KWin's", with({"org_kde_plasma_shell_v2"}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::X11WindowsCanPlaceThemselves(c.globals), c.placeThemselves) << c.compositor;
  }
}

}  // namespace
