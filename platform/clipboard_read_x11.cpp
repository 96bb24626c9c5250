// The CLIPBOARD selection read over an X connection of the reader's own, watched by the
// event loop: Qt's own clipboard waits on the window's thread until the owner answers
// (twice, for the list of formats and then for the text), and drops a trailing code 0.
#include <xcb/xcb.h>

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/clipboard_reads.h"
#include "platform/timed_clipboard_read.h"

namespace platform {
namespace {

// Replies and events of xcb are malloc'ed.
struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

struct Disconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// What the owner put into the property, as it is.
struct Selection {
  QByteArray bytes;
  bool utf8 = true;  // UTF8_STRING; else STRING, which is Latin-1
};

// The text of the selection's bytes. Every byte is a character, a trailing 0 as well.
QString TextOfSelection(const Selection& selection) {
  return selection.utf8 ? QString::fromUtf8(selection.bytes) : QString::fromLatin1(selection.bytes);
}

class X11ClipboardRead final : public TimedClipboardRead {
 public:
  explicit X11ClipboardRead(ClipboardReadDone done) : TimedClipboardRead(std::move(done)) {
    if (!Connect()) {
      // Said from the event loop, as an answer is.
      QTimer::singleShot(0, this, [this] { Finish({}); });
      return;
    }
    Request(atoms_.utf8String);
  }

 private:
  struct Atoms {
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;  // where the owner puts the text
  };

  bool Connect() {
    int screenNumber = 0;
    connection_.reset(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection_.get()) != 0) return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return false;
    window_ = xcb_generate_id(connection_.get());
    // The property's changes tell how a large text goes on (INCR).
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_.get(), XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0,
                      1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, screens.data->root_visual,
                      XCB_CW_EVENT_MASK, &events);
    atoms_ = {Atom("CLIPBOARD"), Atom("UTF8_STRING"), Atom("INCR"), Atom("MORVANE_CLIPBOARD")};
    if (atoms_.clipboard == XCB_ATOM_NONE || atoms_.property == XCB_ATOM_NONE) return false;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_.get()),
                                                  QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { TakeEvents(); });
    return true;
  }

  // The X server answers this at once; only the owner may keep a reader waiting.
  xcb_atom_t Atom(const char* name) {
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_.get(),
        xcb_intern_atom(connection_.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  void Request(xcb_atom_t target) {
    target_ = target;
    xcb_convert_selection(connection_.get(), window_, atoms_.clipboard, target, atoms_.property,
                          XCB_CURRENT_TIME);
    xcb_flush(connection_.get());
    WaitForOwner();
  }

  void TakeEvents() {
    while (!IsFinished()) {
      const Owned<xcb_generic_event_t> event(xcb_poll_for_event(connection_.get()));
      if (!event) break;
      switch (event->response_type & 0x7F) {
        case XCB_SELECTION_NOTIFY:
          SelectionNotify(*reinterpret_cast<const xcb_selection_notify_event_t*>(event.get()));
          break;
        case XCB_PROPERTY_NOTIFY:
          PropertyNotify(*reinterpret_cast<const xcb_property_notify_event_t*>(event.get()));
          break;
        default:
          break;
      }
    }
    if (!IsFinished() && xcb_connection_has_error(connection_.get()) != 0) Finish({});
  }

  void SelectionNotify(const xcb_selection_notify_event_t& notify) {
    if (notify.requestor != window_ || notify.selection != atoms_.clipboard || incremental_) return;
    if (notify.property == XCB_ATOM_NONE) {
      // Refused: an owner of old may offer only Latin-1 text. It has answered, so asking
      // again keeps nobody waiting.
      if (target_ == atoms_.utf8String) {
        Request(XCB_ATOM_STRING);
      } else {
        Finish({});
      }
      return;
    }
    std::optional<Chunk> chunk = TakeProperty();
    if (!chunk) return Finish({});
    if (chunk->type == atoms_.incr) {
      // A large text comes in pieces; taking the property away asked for the first one.
      incremental_ = true;
      WaitForOwner();
      return;
    }
    Finish(TextOfSelection(Selection{std::move(chunk->bytes), chunk->type != XCB_ATOM_STRING}));
  }

  void PropertyNotify(const xcb_property_notify_event_t& notify) {
    if (!incremental_ || notify.window != window_ || notify.atom != atoms_.property ||
        notify.state != XCB_PROPERTY_NEW_VALUE) {
      return;
    }
    std::optional<Chunk> chunk = TakeProperty();
    if (!chunk) return Finish({});
    if (chunk->bytes.isEmpty()) {
      return Finish(TextOfSelection(Selection{std::move(received_), chunk->type != XCB_ATOM_STRING}));
    }
    received_ += chunk->bytes;
    WaitForOwner();
  }

  struct Chunk {
    xcb_atom_t type;
    QByteArray bytes;
  };

  // Reads the whole property and deletes it, which tells an INCR owner to go on.
  std::optional<Chunk> TakeProperty() {
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_.get(),
        xcb_get_property(connection_.get(), 1, window_, atoms_.property, XCB_GET_PROPERTY_TYPE_ANY,
                         0, 0x1FFFFFFF),
        nullptr));
    xcb_flush(connection_.get());
    if (!reply || reply->format != 8) {
      if (reply && reply->type == atoms_.incr) return Chunk{reply->type, {}};
      return std::nullopt;
    }
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return Chunk{reply->type, QByteArray(data, xcb_get_property_value_length(reply.get()))};
  }

  // The connection, and with it the window, stays until the read is destroyed: a window
  // that vanishes while another client walks the tree of windows (as tools looking for
  // the program's window do, just after it starts) fails that client's requests.
  void Ended() override { notifier_.reset(); }

  std::unique_ptr<xcb_connection_t, Disconnect> connection_;
  xcb_window_t window_ = 0;
  Atoms atoms_;
  xcb_atom_t target_ = XCB_ATOM_NONE;
  bool incremental_ = false;
  QByteArray received_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<ClipboardRead> StartX11ClipboardRead(ClipboardReadDone done) {
  return std::make_unique<X11ClipboardRead>(std::move(done));
}

}  // namespace platform
