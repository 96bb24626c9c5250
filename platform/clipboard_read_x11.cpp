// The CLIPBOARD selection read over an X connection of the reader's own, watched by the
// event loop: Qt's own clipboard waits on the window's thread until the owner answers
// (twice, for the list of formats and then for the text), and drops a trailing code 0.
#include <xcb/xcb.h>

#include <QByteArray>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QString>
#include <cstdint>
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

// How long an active window waits for the clipboard to get an owner before it takes the
// clipboard for empty: a compositor hands its clipboard to Xwayland when one of its windows
// gets the focus, and the owner comes just after the focus.
constexpr int kOwnerAfterFocusMs = 2000;

// How long the events of the read may keep the window's thread at a time.
constexpr qint64 kEventsTurnMs = 10;

class X11ClipboardRead final : public TimedClipboardRead {
 public:
  explicit X11ClipboardRead(ClipboardReadDone done) : TimedClipboardRead(std::move(done)) {
    if (!Connect()) {
      // Said from the event loop, as an answer is.
      QTimer::singleShot(0, this, [this] { Finish({}); });
      return;
    }
    if (HasOwner()) {
      Request(atoms_.utf8String);
    } else {
      WaitForAnOwner();
    }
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

  // Asked of the X server, which answers at once.
  bool HasOwner() {
    const Owned<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection_.get(), xcb_get_selection_owner(connection_.get(), atoms_.clipboard), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
  }

  // Xwayland says its name among the extensions.
  bool IsXwayland() {
    static constexpr char kName[] = "XWAYLAND";
    const Owned<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
        connection_.get(), xcb_query_extension(connection_.get(), sizeof kName - 1, kName), nullptr));
    return reply && reply->present != 0;
  }

  // A clipboard without an owner may only not have reached the program yet: Xwayland gets
  // the compositor's clipboard only while one of its windows has the focus, and the owner
  // comes just after the focus. So until the window has the focus, and a while after, a new
  // owner (Qt tells of it) is asked. Elsewhere, a focused window at start sees the
  // clipboard as it is.
  void WaitForAnOwner() {
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (active && !IsXwayland()) {
      QTimer::singleShot(0, this, [this] { Finish({}); });
      return;
    }
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
      if (mode == QClipboard::Clipboard && !asked_ && !IsFinished() && HasOwner()) {
        Request(atoms_.utf8String);
      }
    });
    ownerAfterFocus_.setSingleShot(true);
    connect(&ownerAfterFocus_, &QTimer::timeout, this, [this] {
      if (asked_) return;
      if (HasOwner()) return Request(atoms_.utf8String);
      Finish({});
    });
    const auto focused = [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive && !asked_ && !IsFinished() && !ownerAfterFocus_.isActive()) {
        ownerAfterFocus_.start(kOwnerAfterFocusMs);
      }
    };
    connect(qApp, &QGuiApplication::applicationStateChanged, this, focused);
    focused(QGuiApplication::applicationState());
  }

  void Request(xcb_atom_t target) {
    asked_ = true;
    ownerAfterFocus_.stop();
    target_ = target;
    xcb_convert_selection(connection_.get(), window_, atoms_.clipboard, target, atoms_.property,
                          XCB_CURRENT_TIME);
    xcb_flush(connection_.get());
    WaitForOwner();
  }

  // An owner that hands a large text over in pieces answers each taken piece with the next
  // one at once, so there may always be another event: after a while the window's other
  // events go first, and the rest is taken on the next turn of the event loop (the socket
  // may be empty by then, the events waiting in xcb's queue).
  void TakeEvents() {
    // Whoever is told the read's end may end the read.
    const QPointer<X11ClipboardRead> alive(this);
    QElapsedTimer taking;
    taking.start();
    while (alive) {
      if (taking.elapsed() >= kEventsTurnMs) {
        QTimer::singleShot(0, this, [this] { TakeEvents(); });
        return;
      }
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
    if (alive && xcb_connection_has_error(connection_.get()) != 0) {
      notifier_.reset();
      if (!IsFinished()) Finish(incremental_ ? ClipboardContent::Broken() : ClipboardContent());
    }
  }

  void SelectionNotify(const xcb_selection_notify_event_t& notify) {
    if (notify.requestor != window_ || notify.selection != atoms_.clipboard) return;
    if (IsFinished()) {
      // Late: taken off the X server, which would keep it as long as the window lives.
      if (notify.property != XCB_ATOM_NONE) DeleteProperty();
      return;
    }
    // A second answer would go where the pieces under way go.
    if (incremental_) return;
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
      taken_ = true;
      announced_ = chunk->announced;
      WaitForOwner();
      return;
    }
    Finish(TextOfSelection(Selection{std::move(chunk->bytes), chunk->type != XCB_ATOM_STRING}));
  }

  // The pieces of a large text (INCR). The owner should write each piece only once the
  // last one has been taken away; the X server tells of every write and of every removal
  // in the order they happened, so a write told before the removal of what was taken went
  // into what was taken: the owner did not wait. Appended, nothing is lost then; written
  // over, the pieces before are.
  void PropertyNotify(const xcb_property_notify_event_t& notify) {
    if (notify.window != window_ || notify.atom != atoms_.property) return;
    if (IsFinished()) {
      // What comes after the read has ended goes at once.
      if (notify.state == XCB_PROPERTY_NEW_VALUE) DeleteProperty();
      return;
    }
    if (!incremental_) return;
    if (notify.state == XCB_PROPERTY_DELETE) {
      taken_ = false;
      // Pieces that came in a rush hide the empty one that ends them when they are
      // appended: as much as the owner announced is the end then.
      if (ended_ || (rushed_ && HasAnnounced())) EndPieces();
      return;
    }
    if (taken_) {
      rushed_ = true;  // its bytes are in what was taken
      return;
    }
    std::optional<Chunk> chunk = TakeProperty();
    if (!chunk) return;  // the owner took it back itself; the next write tells
    taken_ = true;
    WaitForOwner();
    if (chunk->bytes.isEmpty()) {
      // The end; whether pieces were written over shows once the removal is told.
      ended_ = true;
      utf8_ = chunk->type != XCB_ATOM_STRING;
      return;
    }
    received_ += chunk->bytes;
    utf8_ = chunk->type != XCB_ATOM_STRING;
  }

  bool HasAnnounced() const {
    return announced_ > 0 && static_cast<std::uint64_t>(received_.size()) >= announced_;
  }

  void EndPieces() {
    if (rushed_ && !HasAnnounced()) return Finish(ClipboardContent::Broken());
    Finish(TextOfSelection(Selection{std::exchange(received_, {}), utf8_}));
  }

  struct Chunk {
    xcb_atom_t type;
    QByteArray bytes;
    std::uint64_t announced = 0;  // of an INCR notice: the least size of the text
  };

  // Reads the whole property and deletes it, which tells an INCR owner to go on.
  std::optional<Chunk> TakeProperty() {
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_.get(),
        xcb_get_property(connection_.get(), 1, window_, atoms_.property, XCB_GET_PROPERTY_TYPE_ANY,
                         0, 0x1FFFFFFF),
        nullptr));
    xcb_flush(connection_.get());
    if (!reply) return std::nullopt;
    if (reply->type == atoms_.incr) {
      Chunk notice{reply->type, {}};
      if (reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4) {
        std::uint32_t size = 0;
        std::memcpy(&size, xcb_get_property_value(reply.get()), sizeof size);
        notice.announced = size;
      }
      return notice;
    }
    if (reply->format != 8) return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return Chunk{reply->type, QByteArray(data, xcb_get_property_value_length(reply.get()))};
  }

  void DeleteProperty() {
    xcb_delete_property(connection_.get(), window_, atoms_.property);
    xcb_flush(connection_.get());
  }

  // A read that has ended keeps watching its window, and deletes what lands there (the
  // answer of an owner that answers late, the pieces that follow it). The connection, and
  // with it the window, stays until the read is destroyed: a window that vanishes while
  // another client walks the tree of windows (as tools looking for the program's window do,
  // just after it starts) fails that client's requests.
  // A text begun in pieces and left unfinished is not given as the whole.
  ClipboardContent WhenSilent() const override {
    return incremental_ ? ClipboardContent::Broken() : ClipboardContent();
  }

  void Ended() override {
    ownerAfterFocus_.stop();
    received_.clear();
  }

  std::unique_ptr<xcb_connection_t, Disconnect> connection_;
  xcb_window_t window_ = 0;
  Atoms atoms_;
  xcb_atom_t target_ = XCB_ATOM_NONE;
  bool asked_ = false;  // the owner has been asked
  QTimer ownerAfterFocus_;
  // The pieces of a large text.
  bool incremental_ = false;
  std::uint64_t announced_ = 0;
  bool taken_ = false;   // a piece was taken, and its removal not told yet
  bool rushed_ = false;  // the owner wrote a piece before the last one was taken
  bool ended_ = false;   // the end has come, once the removal of the last piece is told
  bool utf8_ = true;
  QByteArray received_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<ClipboardRead> StartX11ClipboardRead(ClipboardReadDone done) {
  return std::make_unique<X11ClipboardRead>(std::move(done));
}

}  // namespace platform
