// The clipboard, the primary selection and drops of an X11 window in this
// process, with the peer client as the other side: the owner that answers
// our conversions (also in parts), the requestor of what we offer, the Xdnd
// source.

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "window/x11/tests/x-window-fixture.h"

namespace window::x11 {
namespace {

// An event as the peer received it: its 32 bytes.
struct PeerEvent {
  // The wire size of a core event; the sequence field that xcb adds behind it is not copied.
  std::array<unsigned char, 32> bytes{};
  // The top bit marks events sent with SendEvent. Our window's replies arrive that way, so the bit
  // is masked off before types are compared.
  std::uint8_t type() const { return bytes[0] & 0x7f; }
  // Copying the bytes avoids reading them through a pointer of another type. T must be an event
  // struct of at most 32 bytes.
  template <class T>
  T as() const {
    T e;
    std::memcpy(&e, bytes.data(), sizeof(T));
    return e;
  }
};

// Both sides of a transfer run in this one thread. Our window answers only while its loop turns,
// so each helper that waits for the peer or for a read turns that loop; a plain blocking wait on
// the peer's connection would hang.
class SelectionTest : public XWindowTest {
 protected:
  // A skip or fatal failure in open() only leaves that function, so it is checked here, and tests
  // check IsSkipped() again after calling this.
  void open_with_peer_window() {
    open();
    if (IsSkipped() || HasFatalFailure()) return;
    peer_window_ = xcb_generate_id(peer_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(peer_)).data;
    // The window is never mapped. It gives the peer an id to own selections with, to receive
    // properties on and to name as the drag source.
    xcb_create_window(peer_, XCB_COPY_FROM_PARENT, peer_window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(peer_);
  }

  // The peer owns `selection` once this returns.
  void own(xcb_atom_t selection) {
    // The sync matters because our window asks on another connection: without it a conversion
    // could reach the server first and find no owner.
    xcb_set_selection_owner(peer_, peer_window_, selection, XCB_CURRENT_TIME);
    sync();
  }

  // The 0 for only_if_exists makes the server create a missing atom, so a name nobody has used yet
  // still gets one.
  xcb_atom_t atom(const std::string& name) {
    auto* reply = xcb_intern_atom_reply(
        peer_, xcb_intern_atom(peer_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
  }

  // Turns our loop until the peer has an event of `type`; other events are
  // dropped on the way.
  std::optional<PeerEvent> wait_peer(std::uint8_t type) {
    // Since other events are discarded, a test has to wait for events in the order they arrive. A
    // wait that fails records a failure and returns nullopt, so callers check the result before
    // using it.
    std::optional<PeerEvent> found;
    const bool got = turn_until([&] {
      while (xcb_generic_event_t* e = xcb_poll_for_event(peer_)) {
        PeerEvent copy;
        std::memcpy(copy.bytes.data(), e, copy.bytes.size());
        std::free(e);
        if (copy.type() == type) {
          found = copy;
          return true;
        }
      }
      return false;
    });
    if (!got) ADD_FAILURE() << "the peer got no event of type " << int(type);
    return found;
  }

  // The owner's answer to a conversion: the data in the requestor's
  // property, or a refusal without data.
  void answer(const xcb_selection_request_event_t& request, xcb_atom_t type,
              std::optional<std::string> data) {
    // Zeroed, so `property` stays None unless data is given, and None is how a refusal is told to
    // the requestor. `type` is not used then.
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    if (data) {
      // The data must be in place before the notify goes out, because the notify tells the
      // requestor to read it. Both go over one connection, which keeps their order.
      xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, type,
                          8, static_cast<std::uint32_t>(data->size()), data->data());
      notify.property = request.property;
    }
    // With an empty event mask the server delivers to the client that created the window, here our
    // own connection, whatever events it selected.
    xcb_send_event(peer_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(peer_);
  }

  template <class T>
  std::optional<errors::Result<T>> wait_ready(executor::PromiseFuture<T>& future) {
    // Two layers of outcome: nullopt means the future did not become ready in time, while an
    // errors::Result inside is the read's own success or failure.
    if (!turn_until([&] { return future.await_ready(); })) return std::nullopt;
    return future.await_resume();
  }

  // What the peer gets when it asks our selection for `target`: the type and
  // the bytes, or none for a refusal.
  std::optional<std::pair<xcb_atom_t, std::string>> ask_ours(xcb_atom_t selection,
                                                             xcb_atom_t target) {
    // The answer is stored under this property on the peer's own window.
    const xcb_atom_t property = atom("TONDREL_TEST_DATA");
    xcb_convert_selection(peer_, peer_window_, selection, target, property, XCB_CURRENT_TIME);
    xcb_flush(peer_);
    auto notify = wait_peer(XCB_SELECTION_NOTIFY);
    if (!notify) return std::nullopt;
    const auto n = notify->as<xcb_selection_notify_event_t>();
    if (n.property == XCB_ATOM_NONE) return std::nullopt;
    // Reading with delete set to 1 removes the property, so the next question cannot find an old
    // answer. The length is in units of four bytes, so up to 4 MiB is read.
    auto* reply = xcb_get_property_reply(
        peer_,
        xcb_get_property(peer_, 1, peer_window_, n.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr);
    // The value length is in bytes for any format, so a list of one 32-bit atom comes out as a
    // string of 4 bytes.
    std::pair<xcb_atom_t, std::string> out{
        reply->type, std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                                 static_cast<std::size_t>(xcb_get_property_value_length(reply)))};
    std::free(reply);
    return out;
  }

  xcb_window_t peer_window_ = 0;
};

TEST_F(SelectionTest, AnOwnerOfferingOnlyStringIsAskedAgainAndReadAsLatin1) {
  open_with_peer_window();
  if (IsSkipped()) return;
  const xcb_atom_t clipboard = conn_->atoms().clipboard;
  own(clipboard);
  auto paste = window_->get_clipboard(Clipboard::Clipboard);
  // The read asks for UTF8_STRING first; only the refusal below makes it ask for STRING.
  auto first = wait_peer(XCB_SELECTION_REQUEST);
  ASSERT_TRUE(first.has_value());
  const auto utf8 = first->as<xcb_selection_request_event_t>();
  EXPECT_EQ(utf8.target, conn_->atoms().utf8_string);
  EXPECT_EQ(utf8.property, conn_->atoms().xsel_data);
  EXPECT_EQ(utf8.requestor, state_->handle_id);
  answer(utf8, 0, std::nullopt);
  auto second = wait_peer(XCB_SELECTION_REQUEST);
  ASSERT_TRUE(second.has_value());
  const auto latin1 = second->as<xcb_selection_request_event_t>();
  EXPECT_EQ(latin1.target, XCB_ATOM_STRING);
  // 0xE9 is "é" in Latin-1 but not valid UTF-8 at the end of a text, so getting "café" back proves
  // that the bytes were converted.
  answer(latin1, XCB_ATOM_STRING, std::string("caf\xE9"));
  auto text = wait_ready(paste);
  ASSERT_TRUE(text.has_value());
  ASSERT_TRUE(text->has_value()) << text->error().to_string();
  EXPECT_EQ(**text, "café");
  // The property the owner wrote is deleted again.
  auto* left =
      xcb_get_property_reply(peer_,
                             xcb_get_property(peer_, 0, state_->handle_id, conn_->atoms().xsel_data,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 16),
                             nullptr);
  // The server reports type None for a property that does not exist.
  EXPECT_EQ(left->type, static_cast<xcb_atom_t>(XCB_ATOM_NONE));
  std::free(left);
}

// The owner's side of a transfer in parts: INCR with the announced size,
// then each part once the requestor has deleted the last, and an empty part
// at the end.
class IncrementalSelectionTest : public SelectionTest {
 protected:
  // The request the peer got, answered with INCR.
  std::optional<xcb_selection_request_event_t> answer_incrementally(std::uint32_t announced) {
    // The peer hears the requestor delete its property.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Each client has its own event mask on a window, so this leaves our window's selection as it
    // was. It is set before the answer goes out, so the first deletion cannot be missed.
    xcb_change_window_attributes(peer_, state_->handle_id, XCB_CW_EVENT_MASK, &mask);
    auto request = wait_peer(XCB_SELECTION_REQUEST);
    if (!request) return std::nullopt;
    const auto r = request->as<xcb_selection_request_event_t>();
    // The single 32-bit value is the announced size, not data. The requestor deletes this property
    // to ask for the first part, which is what the first send_part() waits for.
    xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, r.requestor, r.property, atom("INCR"), 32, 1,
                        &announced);
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.requestor = r.requestor;
    notify.selection = r.selection;
    notify.target = r.target;
    notify.time = r.time;
    notify.property = r.property;
    xcb_send_event(peer_, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(peer_);
    return r;
  }
  // Waits until the requestor deleted the property, then stores `part` in it.
  bool send_part(const xcb_selection_request_event_t& r, xcb_atom_t type, const std::string& part) {
    // Each call waits for one new deletion: the first for that of the INCR property, later ones
    // for that of the part before. Writing earlier could replace a part the requestor had not read
    // yet.
    bool deleted = false;
    const bool got = turn_until([&] {
      while (xcb_generic_event_t* e = xcb_poll_for_event(peer_)) {
        PeerEvent copy;
        std::memcpy(copy.bytes.data(), e, copy.bytes.size());
        std::free(e);
        if (copy.type() != XCB_PROPERTY_NOTIFY) continue;
        const auto p = copy.as<xcb_property_notify_event_t>();
        // The peer's own writes raise PropertyNotify too, with the state NEW_VALUE; only DELETE
        // means that the requestor is ready.
        if (p.atom == r.property && p.state == XCB_PROPERTY_DELETE) deleted = true;
      }
      return deleted;
    });
    if (!got) return false;
    // An empty part is written like any other: the property then exists with length zero, which
    // ends the transfer.
    xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, r.requestor, r.property, type, 8,
                        static_cast<std::uint32_t>(part.size()), part.data());
    xcb_flush(peer_);
    return true;
  }
};

TEST_F(IncrementalSelectionTest, TheTextIsReadPartByPart) {
  open_with_peer_window();
  if (IsSkipped()) return;
  own(conn_->atoms().clipboard);
  auto paste = window_->get_clipboard(Clipboard::Clipboard);
  // The parts come to 4 + 5 + 5 = 14 bytes, so the read has to end at the empty part and not at
  // the announced count.
  const auto request = answer_incrementally(17);
  ASSERT_TRUE(request.has_value());
  // A character split between two parts comes out whole.
  for (const std::string part : {"caf\xC3", "\xA9 in ", "parts", ""}) {
    // "é" is the two bytes 0xC3 0xA9, here the end of one part and the start of the next. The
    // bytes have to be joined before decoding, or each half would count as invalid.
    ASSERT_TRUE(send_part(*request, conn_->atoms().utf8_string, part)) << "no request for a part";
  }
  auto text = wait_ready(paste);
  ASSERT_TRUE(text.has_value());
  ASSERT_TRUE(text->has_value()) << text->error().to_string();
  EXPECT_EQ(**text, "café in parts");
  // A later read of the same owner is an ordinary one again.
  auto again = window_->get_clipboard(Clipboard::Clipboard);
  // The peer still hears property changes on our window, so notices of the last transfer may be
  // queued; wait_peer drops them.
  auto second = wait_peer(XCB_SELECTION_REQUEST);
  ASSERT_TRUE(second.has_value());
  answer(second->as<xcb_selection_request_event_t>(), conn_->atoms().utf8_string, std::string("whole"));
  auto whole = wait_ready(again);
  ASSERT_TRUE(whole.has_value() && whole->has_value());
  EXPECT_EQ(**whole, "whole");
}

TEST_F(IncrementalSelectionTest, AnAnnouncedSizeBeyondTheBoundIsRefusedAtOnce) {
  open_with_peer_window();
  if (IsSkipped()) return;
  own(conn_->atoms().clipboard);
  auto paste = window_->get_clipboard(Clipboard::Clipboard);
  // No part is ever sent, so the read below can only finish because the announcement alone was
  // refused.
  ASSERT_TRUE(answer_incrementally(static_cast<std::uint32_t>(kMaxSelectionBytes) + 1).has_value());
  auto text = wait_ready(paste);
  ASSERT_TRUE(text.has_value());
  ASSERT_FALSE(text->has_value());
  EXPECT_EQ(text->error().to_string(), "clipboard data exceeds 128 MiB");
}

TEST_F(SelectionTest, AnOwnerOfferingNeitherTypeGivesEmptyText) {
  open_with_peer_window();
  if (IsSkipped()) return;
  own(XCB_ATOM_PRIMARY);
  auto paste = window_->get_clipboard(Clipboard::PrimarySelection);
  // One refusal for UTF8_STRING and one for STRING. When both are refused the read succeeds with
  // an empty text and does not fail.
  for (int i = 0; i < 2; ++i) {
    auto request = wait_peer(XCB_SELECTION_REQUEST);
    ASSERT_TRUE(request.has_value());
    answer(request->as<xcb_selection_request_event_t>(), 0, std::nullopt);
  }
  auto text = wait_ready(paste);
  ASSERT_TRUE(text.has_value());
  ASSERT_TRUE(text->has_value());
  EXPECT_EQ(**text, "");
}

TEST_F(SelectionTest, ASecondReadSupersedesTheFirst) {
  open_with_peer_window();
  if (IsSkipped()) return;
  own(conn_->atoms().clipboard);
  auto first = window_->get_clipboard(Clipboard::Clipboard);
  auto second = window_->get_clipboard(Clipboard::Clipboard);
  // The first conversion is taken off the queue and left unanswered; the earlier read has to
  // finish with its error all the same, so that a caller waiting on it is not left hanging.
  auto request = wait_peer(XCB_SELECTION_REQUEST);
  ASSERT_TRUE(request.has_value());
  auto earlier = wait_ready(first);
  ASSERT_TRUE(earlier.has_value());
  ASSERT_FALSE(earlier->has_value());
  EXPECT_EQ(earlier->error().to_string(), "clipboard read superseded");
  // Both conversions reach the owner; the answers go to the newest read.
  auto again = wait_peer(XCB_SELECTION_REQUEST);
  ASSERT_TRUE(again.has_value());
  answer(again->as<xcb_selection_request_event_t>(), conn_->atoms().utf8_string,
         std::string("newest"));
  auto text = wait_ready(second);
  ASSERT_TRUE(text.has_value());
  ASSERT_TRUE(text->has_value());
  EXPECT_EQ(**text, "newest");
}

TEST_F(SelectionTest, OfferedTextIsAnsweredForTheTextTargetsAndTargetsListsOne) {
  open_with_peer_window();
  if (IsSkipped()) return;
  const Atoms& a = conn_->atoms();
  window_->set_clipboard(Clipboard::Clipboard, "hello ✓");
  one_turn();
  auto* owner =
      xcb_get_selection_owner_reply(peer_, xcb_get_selection_owner(peer_, a.clipboard), nullptr);
  EXPECT_EQ(owner->owner, state_->handle_id);
  std::free(owner);

  auto targets = ask_ours(a.clipboard, a.targets);
  ASSERT_TRUE(targets.has_value());
  EXPECT_EQ(targets->first, static_cast<xcb_atom_t>(XCB_ATOM_ATOM));
  // One atom in format 32 is 4 bytes.
  ASSERT_EQ(targets->second.size(), 4u);  // exactly one atom
  xcb_atom_t listed = 0;
  std::memcpy(&listed, targets->second.data(), 4);
  EXPECT_EQ(listed, a.utf8_string);

  struct Case {
    xcb_atom_t target;
    std::optional<std::string> bytes;
  };
  // STRING is answered although TARGETS does not list it, and text/plain is refused although it
  // names text too.
  const Case cases[] = {
      {a.utf8_string, "hello ✓"},
      {XCB_ATOM_STRING, "hello ✓"},  // the same UTF-8 bytes
      {atom("text/plain"), std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = ask_ours(a.clipboard, c.target);
    if (!c.bytes) {
      EXPECT_FALSE(got.has_value()) << conn_->atom_name(c.target);
      continue;
    }
    // ask_ours gives nullopt both for a refusal and for no answer at all, but the latter has
    // already been recorded as a failure by wait_peer.
    ASSERT_TRUE(got.has_value()) << conn_->atom_name(c.target);
    EXPECT_EQ(got->first, c.target);
    EXPECT_EQ(got->second, *c.bytes);
  }
}

TEST_F(SelectionTest, AfterSelectionClearTheTextIsNoLongerOfferedAndOwnershipIsReleased) {
  open_with_peer_window();
  if (IsSkipped()) return;
  window_->set_clipboard(Clipboard::PrimarySelection, "gone soon");
  one_turn();
  // The server still names our window; the clear comes from the peer.
  xcb_selection_clear_event_t clear{};
  // No client has really taken the selection, so the server goes on naming our window until the
  // window itself gives it up. The owner None below therefore shows that handling the clear
  // released it.
  clear.response_type = XCB_SELECTION_CLEAR;
  clear.owner = state_->handle_id;
  clear.selection = XCB_ATOM_PRIMARY;
  send(state_->handle_id, XCB_EVENT_MASK_NO_EVENT, &clear);
  sync();
  one_turn();
  auto* owner = xcb_get_selection_owner_reply(
      peer_, xcb_get_selection_owner(peer_, XCB_ATOM_PRIMARY), nullptr);
  EXPECT_EQ(owner->owner, static_cast<xcb_window_t>(XCB_WINDOW_NONE));
  std::free(owner);
  // A request that still reaches the window is refused.
  xcb_selection_request_event_t request{};
  request.response_type = XCB_SELECTION_REQUEST;
  request.owner = state_->handle_id;
  request.requestor = peer_window_;
  request.selection = XCB_ATOM_PRIMARY;
  request.target = conn_->atoms().utf8_string;
  request.property = atom("TONDREL_TEST_DATA");
  send(state_->handle_id, XCB_EVENT_MASK_NO_EVENT, &request);
  auto notify = wait_peer(XCB_SELECTION_NOTIFY);
  ASSERT_TRUE(notify.has_value());
  EXPECT_EQ(notify->as<xcb_selection_notify_event_t>().property,
            static_cast<xcb_atom_t>(XCB_ATOM_NONE));
}

TEST_F(SelectionTest, AReadInFlightWhenAnotherClientTakesTheSelectionGetsItsAnswer) {
  open_with_peer_window();
  if (IsSkipped()) return;
  window_->set_clipboard(Clipboard::PrimarySelection, "ours");
  one_turn();
  // The peer takes the selection while our read is already on its way: the
  // read reaches the peer and our SelectionClear comes after it.
  own(XCB_ATOM_PRIMARY);
  auto paste = window_->get_clipboard(Clipboard::PrimarySelection);
  auto request = wait_peer(XCB_SELECTION_REQUEST);
  ASSERT_TRUE(request.has_value());
  // The server sends a clear of its own when the peer takes over. This further one goes out only
  // after the read's request has arrived, so a clear is certainly handled while the read is
  // pending, and it must not cancel that read.
  xcb_selection_clear_event_t clear{};
  clear.response_type = XCB_SELECTION_CLEAR;
  clear.owner = state_->handle_id;
  clear.selection = XCB_ATOM_PRIMARY;
  send(state_->handle_id, XCB_EVENT_MASK_NO_EVENT, &clear);
  sync();
  one_turn();
  answer(request->as<xcb_selection_request_event_t>(), conn_->atoms().utf8_string,
         std::string("theirs"));
  auto text = wait_ready(paste);
  ASSERT_TRUE(text.has_value());
  ASSERT_TRUE(text->has_value()) << text->error().to_string();
  EXPECT_EQ(**text, "theirs");
}

TEST_F(SelectionTest, AValueLargerThan128MiBFailsTheRead) {
  open_with_peer_window();
  if (IsSkipped()) return;
  own(conn_->atoms().clipboard);
  auto paste = window_->get_clipboard(Clipboard::Clipboard);
  auto request = wait_peer(XCB_SELECTION_REQUEST);
  ASSERT_TRUE(request.has_value());
  const auto r = request->as<xcb_selection_request_event_t>();
  // Written in pieces that fit one request: one byte past the limit.
  const std::string piece(4 << 20, 'x');
  const xcb_atom_t utf8 = conn_->atoms().utf8_string;
  // The first byte creates the property with its type and format, which the appended pieces have
  // to match.
  xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, r.requestor, r.property, utf8, 8, 1, "x");
  // With the limit at 128 MiB the loop runs 32 times: 1 byte + 32 * 4 MiB is the limit plus one.
  for (std::size_t written = 1; written <= kMaxSelectionBytes; written += piece.size()) {
    xcb_change_property(peer_, XCB_PROP_MODE_APPEND, r.requestor, r.property, utf8, 8,
                        static_cast<std::uint32_t>(piece.size()), piece.data());
    // Waiting for a reply makes the server take each piece before the next is queued.
    std::free(xcb_get_input_focus_reply(peer_, xcb_get_input_focus(peer_), nullptr));
  }
  // answer() would replace the property with data of its own, so the notify is built here.
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.requestor = r.requestor;
  notify.selection = r.selection;
  notify.target = r.target;
  notify.property = r.property;
  xcb_send_event(peer_, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(peer_);
  auto text = wait_ready(paste);
  ASSERT_TRUE(text.has_value());
  ASSERT_FALSE(text->has_value());
  EXPECT_EQ(text->error().to_string(), "clipboard data exceeds 128 MiB");
}

// The peer as an Xdnd source: enter with the offered types, one position,
// then the drop, answering the conversion with `data`.
class DropTest : public SelectionTest {
 protected:
  // What the window said during one drag: the five data words of XdndStatus and of XdndFinished,
  // and the target it converted. Zeros mean that nothing came, so asked_target stays 0 when the
  // drop was refused.
  struct Status {
    std::array<std::uint32_t, 5> status{};
    std::array<std::uint32_t, 5> finished{};
    xcb_atom_t asked_target = 0;
  };

  // Xdnd messages are client messages of format 32 with five words, the first of which names the
  // sender's window.
  void client_message(xcb_atom_t type, std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = state_->handle_id;
    m.type = type;
    for (int i = 0; i < 5; ++i) m.data.data32[i] = data[i];
    send(state_->handle_id, XCB_EVENT_MASK_NO_EVENT, &m);
  }

  // Client messages of other types are dropped, so replies must be awaited in the order they are
  // sent. All zeros come back once wait_peer has given up.
  std::array<std::uint32_t, 5> wait_message(xcb_atom_t type) {
    while (auto e = wait_peer(XCB_CLIENT_MESSAGE)) {
      const auto m = e->as<xcb_client_message_event_t>();
      if (m.type != type) continue;
      return {m.data.data32[0], m.data.data32[1], m.data.data32[2], m.data.data32[3],
              m.data.data32[4]};
    }
    return {};
  }

  // Plays a whole drag in protocol order and returns the window's replies. `types` are offered in
  // the order given, and `data` is the answer to whichever target the window picks.
  Status drag(const std::vector<std::string>& types, const std::string& data) {
    const Atoms& a = conn_->atoms();
    Status out;
    // The window fetches the dropped data by converting this selection, so the peer must own it
    // before the drop.
    own(a.xdnd_selection);
    std::vector<xcb_atom_t> atoms;
    for (const std::string& t : types) atoms.push_back(atom(t));
    // The top byte is the protocol version, 5. Bit 0, set below, says that there are more types
    // than the message's three places and that the full list is in a property of the source
    // window, which therefore has to be written before the enter goes out.
    std::uint32_t flags = 5u << 24;
    if (atoms.size() > 3) {
      flags |= 1;
      xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, peer_window_, a.xdnd_type_list,
                          XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(atoms.size()),
                          atoms.data());
    }
    // Fills unused places with 0, the atom None: one type becomes three entries, while a list of
    // four keeps its length and sends its first three in the message.
    atoms.resize(std::max<std::size_t>(atoms.size(), 3), 0);
    client_message(a.xdnd_enter, {peer_window_, flags, atoms[0], atoms[1], atoms[2]});
    // The position packs x into the upper and y into the lower 16 bits: (30, 40) on the root
    // window.
    client_message(a.xdnd_position, {peer_window_, 0, (30u << 16) | 40u, 1234, a.xdnd_action_copy});
    out.status = wait_message(a.xdnd_status);
    client_message(a.xdnd_drop, {peer_window_, 0, 1235, 0, 0});
    // Bit 0 of the second word is the acceptance. A refused drop leads to no conversion, so
    // waiting for one would record a failure. The drop is sent either way, because the window has
    // to finish a refused one too.
    if (out.status[1] & 1) {
      auto request = wait_peer(XCB_SELECTION_REQUEST);
      if (!request) return out;
      const auto r = request->as<xcb_selection_request_event_t>();
      out.asked_target = r.target;
      answer(r, r.target, data);
    }
    out.finished = wait_message(a.xdnd_finished);
    return out;
  }
};

TEST_F(DropTest, AUriListDropGivesTheLocalPathsAndRefusesARemoteHost) {
  open_with_peer_window();
  if (IsSkipped()) return;
  const Atoms& a = conn_->atoms();
  // Both orders are tried to show that text/uri-list is chosen over UTF8_STRING by preference and
  // not because it came first.
  for (const auto& types : std::vector<std::vector<std::string>>{
           {"UTF8_STRING", "text/uri-list"}, {"text/uri-list", "UTF8_STRING"}}) {
    // Events and records of the first round would otherwise satisfy the checks of the second.
    events_.clear();
    test_support::CaptureLogger::instance().clear();
    const Status s = drag(types,
                          "file:///tmp/a%20b\r\n# a comment\r\nfile://localhost/etc/hosts\r\n"
                          "file://elsewhere.example/etc/passwd\r\n");
    // The 3 is bit 0, accepted, plus bit 1, positions wanted even inside the rectangle; the two
    // zeros are an empty rectangle.
    EXPECT_EQ(s.status,
              (std::array<std::uint32_t, 5>{state_->handle_id, 3, 0, 0, a.xdnd_action_copy}));
    EXPECT_EQ(s.asked_target, a.text_uri_list) << types[0];
    EXPECT_EQ(s.finished,
              (std::array<std::uint32_t, 5>{state_->handle_id, 1, a.xdnd_action_copy, 0, 0}));
    one_turn();
    std::vector<std::string> paths;
    for (const WindowEvent& e : events_) {
      if (const auto* dropped = std::get_if<event::DroppedFile>(&e)) paths = dropped->paths;
    }
    // The comment line and the remote URL leave no entry, and one bad line does not spoil the
    // others.
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/a b", "/etc/hosts"})) << types[0];
    bool refused = false;
    for (const auto& r :
         test_support::CaptureLogger::instance().records_for("window::os::x11::window")) {
      refused |= r.level == logging::Level::Error &&
                 r.message.starts_with("Error converting url") &&
                 r.message.find("elsewhere") == std::string::npos;  // lengths only
    }
    EXPECT_TRUE(refused);
  }
}

TEST_F(DropTest, WhatEachOfferedTypeDelivers) {
  open_with_peer_window();
  if (IsSkipped()) return;
  const Atoms& a = conn_->atoms();

  // Only text/plain: refused at every position and at the drop.
  Status plain = drag({"text/plain"}, "");
  // Bit 0 is clear, so the drop is refused, while bit 1 still asks for further positions.
  EXPECT_EQ(plain.status[1], 2u);
  EXPECT_EQ(plain.finished, (std::array<std::uint32_t, 5>{state_->handle_id, 0, 0, 0, 0}));

  // More than three types: the list is read from the source.
  events_.clear();
  Status many = drag({"text/plain", "image/png", "text/html", "UTF8_STRING"}, "dropped text");
  // UTF8_STRING is the fourth type and so not in the enter message; asking for it proves that the
  // list was read.
  EXPECT_EQ(many.asked_target, a.utf8_string);
  one_turn();
  ASSERT_FALSE(events_.empty());
  // Entering and moving may deliver events first, so the drop's event is taken from the end.
  EXPECT_EQ(std::get<event::DroppedString>(events_.back()).text, "dropped text");

  // A UTF-16 x-moz-url value: the URL line counts, the title line does not.
  events_.clear();
  const std::u16string moz = u"https://example.org/page\ntitle of it";
  std::string bytes;
  // Writes the low byte first and no byte order mark, so the text starts 0x68 0x00 and only the
  // zero second byte shows that it is UTF-16.
  for (const char16_t ch : moz) {
    bytes += static_cast<char>(ch & 0xFF);
    bytes += static_cast<char>(ch >> 8);
  }
  Status url = drag({"text/x-moz-url", "UTF8_STRING"}, bytes);
  // The URL type is preferred to plain text when both are offered.
  EXPECT_EQ(url.asked_target, a.text_x_moz_url);
  one_turn();
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(std::get<event::DroppedUrl>(events_.back()).urls,
            (std::vector<std::string>{"https://example.org/page"}));
}

TEST_F(DropTest, MessagesFromAnotherSourceOrWithoutEnterAreIgnored) {
  open_with_peer_window();
  if (IsSkipped()) return;
  const Atoms& a = conn_->atoms();
  test_support::CaptureLogger::instance().clear();
  // A position with no enter before it: the window has no source to match it with, so it logs the
  // message and starts no drag.
  client_message(a.xdnd_position, {peer_window_, 0, 0, 1, a.xdnd_action_copy});
  sync();
  one_turn();
  bool logged = false;
  for (const auto& r :
       test_support::CaptureLogger::instance().records_for("window::os::x11::window")) {
    logged |= r.message ==
              "ClientMessage XdndPosition received, but no Xdnd in progress or source window "
              "mismatch";
  }
  EXPECT_TRUE(logged);
  EXPECT_FALSE(state_->drag_in_progress);
}

}  // namespace
}  // namespace window::x11
