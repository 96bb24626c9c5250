// A Wayland client's first request over the wire protocol, by hand: the registry's globals
// and a sync, whose "done" ends the list. Little-endian words as the host has them: an
// object id, then the message's size (high half) and opcode (low half), then the arguments.
#include "platform/wayland_globals.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

constexpr std::uint32_t kDisplay = 1;   // wl_display, always object 1
constexpr std::uint32_t kRegistry = 2;  // the ids this client gives the new objects
constexpr std::uint32_t kCallback = 3;
constexpr std::uint16_t kDisplaySync = 0;
constexpr std::uint16_t kDisplayGetRegistry = 1;
constexpr std::uint16_t kDisplayError = 0;
constexpr std::uint16_t kRegistryGlobal = 0;
constexpr std::uint16_t kCallbackDone = 0;
constexpr std::size_t kHeader = 8;

// Owns the descriptor, so that each early return of OfferedWaylandGlobals closes the connection.
// It can't be copied, as two owners would close the same descriptor twice; a negative one, from a
// failed ::socket, is held but not closed.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Copies the word out, since the bytes carry no promise of alignment. The caller makes sure that
// four bytes exist from `at` on.
std::uint32_t WordAt(const std::vector<char>& bytes, std::size_t at) {
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.data() + at, sizeof word);
  return word;
}

void AppendRequest(std::vector<char>& out, std::uint32_t object, std::uint16_t opcode,
                   std::uint32_t newId) {
  // 12 bytes are the 8 of the header and 4 for the new id, so this fits only requests whose sole
  // argument is a new id. With opcode 1 the second word is 0x000C0001.
  const std::array<std::uint32_t, 3> words{object, (std::uint32_t{12} << 16) | opcode, newId};
  const auto* bytes = reinterpret_cast<const char*>(words.data());
  out.insert(out.end(), bytes, bytes + sizeof words);
}

bool SendAll(int fd, const std::vector<char>& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // A peer that has closed gives an error here instead of a SIGPIPE, which would end the
    // program. One call may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// The interface name of a wl_registry.global event's arguments (name, interface, version).
std::optional<std::string> GlobalInterface(const std::vector<char>& message) {
  // The length word stands at byte 12 and the text starts at byte 16. For "wl_shm" the length is
  // 7, and 6 characters are taken.
  if (message.size() < kHeader + 8) return std::nullopt;
  const std::uint32_t length = WordAt(message, kHeader + 4);  // with its closing 0
  if (length == 0 || kHeader + 8 + length > message.size()) return std::nullopt;
  return std::string(message.data() + kHeader + 8, length - 1);
}

}  // namespace

std::optional<std::string> WaylandSocketPath() {
  const QByteArray display = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty()) return std::nullopt;
  // An absolute path stands as it is; a name such as wayland-0 with the runtime directory
  // /run/user/1000 gives /run/user/1000/wayland-0.
  if (display.startsWith('/')) return display.toStdString();
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return std::nullopt;
  return (runtime + '/' + display).toStdString();
}

std::optional<std::vector<std::string>> OfferedWaylandGlobals(const std::string& socketPath,
                                                              int timeoutMs) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that fills sun_path would leave no room for its closing 0, which the zeroed address
  // supplies.
  if (socketPath.size() >= sizeof address.sun_path) return std::nullopt;
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0 ||
      ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return std::nullopt;
  }
  std::vector<char> requests;
  // The registry is asked for before the sync because requests are handled in order: the other way
  // round, "done" would come before the first global and the list would be empty.
  AppendRequest(requests, kDisplay, kDisplayGetRegistry, kRegistry);
  AppendRequest(requests, kDisplay, kDisplaySync, kCallback);
  if (!SendAll(socket.fd(), requests)) return std::nullopt;

  // One deadline covers the whole exchange, so a compositor that sends a little at a time can't
  // stretch it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<std::string> globals;
  std::vector<char> received;
  for (;;) {
    // Whole messages first.
    while (received.size() >= kHeader) {
      const std::uint32_t object = WordAt(received, 0);
      const std::uint32_t sizeAndOpcode = WordAt(received, 4);
      const std::size_t size = sizeAndOpcode >> 16;
      const auto opcode = static_cast<std::uint16_t>(sizeAndOpcode & 0xFFFF);
      // A size below the header's is malformed, and a size of 0 would erase nothing and keep this
      // loop running forever.
      if (size < kHeader) return std::nullopt;
      // The rest of the message is still to come: with 20 of 28 bytes received, they stay in the
      // buffer until the next recv adds to them.
      if (received.size() < size) break;
      const auto end = received.begin() + static_cast<std::ptrdiff_t>(size);
      const std::vector<char> message(received.begin(), end);
      received.erase(received.begin(), end);
      if (object == kDisplay && opcode == kDisplayError) return std::nullopt;
      // The list is complete only here, so every other way out gives none rather than a part of
      // it.
      if (object == kCallback && opcode == kCallbackDone) return globals;
      if (object == kRegistry && opcode == kRegistryGlobal) {
        if (auto name = GlobalInterface(message)) globals.push_back(std::move(*name));
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than a millisecond left counts as 0 and ends the wait; a negative timeout would make
    // poll wait without limit.
    if (left.count() <= 0) return std::nullopt;
    pollfd wanted{socket.fd(), POLLIN, 0};
    const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
    // A signal only interrupts the wait; the next round works out the time left anew.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    std::array<char, 4096> chunk{};
    const ssize_t n = ::recv(socket.fd(), chunk.data(), chunk.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    // 0 means that the compositor closed the connection before its "done".
    if (n <= 0) return std::nullopt;
    received.insert(received.end(), chunk.data(), chunk.data() + n);
  }
}

bool X11WindowsCanPlaceThemselves(const std::vector<std::string>& globals) {
  // KWin's shell and effects interfaces, and mutter's GTK shell; other compositors offer
  // some of KWin's older interfaces (its decoration manager), so those tell nothing.
  static constexpr std::array<std::string_view, 4> kOwnInterfaces{
      "org_kde_plasma_shell", "org_kde_kwin_blur_manager", "org_kde_kwin_shadow_manager",
      "gtk_shell1"};
  // One exact match is enough; an empty list gives false.
  return std::any_of(globals.begin(), globals.end(), [](const std::string& global) {
    return std::find(kOwnInterfaces.begin(), kOwnInterfaces.end(), global) != kOwnInterfaces.end();
  });
}

}  // namespace platform
