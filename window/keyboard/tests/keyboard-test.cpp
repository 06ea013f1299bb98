// The keyboard against real keymaps of xkb-data and the compose table of
// en_US.UTF-8 (which the C.UTF-8 locale uses).

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include "input-types/tests/printers.h"
#include "startup-env/environment.h"
#include "window/keyboard/keyboard-with-fallback.h"
#include "window/keyboard/tests/keymap-text.h"

namespace window::keyboard {
namespace {

using input_types::KeyCode;
using input_types::KeyEvent;
using input_types::Modifiers;
using input_types::PhysKeyCode;
using input_types::RawKeyEvent;

// XKB key codes of the evdev rules: the kernel's code plus 8.
constexpr std::uint32_t kA = 38, kC = 54, kE = 26, kQuote = 48, kLeftShift = 50, kRightAlt = 108;
// The same A key as the kernel numbers it: 30 + 8 = 38, which is kA.
constexpr std::uint32_t kEvdevA = 30;

// Every event the keyboard dispatched; the GUI's part.
struct Recorder {
  std::vector<WindowEvent> events;
  bool mark_raw_handled = false;

  // The returned sink captures this, so the recorder must stay alive and in place while the sink
  // is in use.
  WindowEventSink sink() {
    return [this](WindowEvent event) {
      // The mark is set before the event is stored and before the sink returns, so the keyboard
      // can act on it as soon as the dispatch is over.
      if (auto* raw = std::get_if<RawKeyEvent>(&event); raw && mark_raw_handled) {
        raw->set_handled();
      }
      events.push_back(std::move(event));
    };
  }
  std::vector<KeyEvent> keys() const {
    std::vector<KeyEvent> out;
    for (const auto& e : events)
      if (auto* k = std::get_if<KeyEvent>(&e)) out.push_back(*k);
    return out;
  }
  std::vector<DeadKeyStatus> advice() const {
    std::vector<DeadKeyStatus> out;
    for (const auto& e : events)
      if (auto* a = std::get_if<event::AdviseDeadKeyStatus>(&e)) out.push_back(a->status);
    return out;
  }
  std::size_t raw_count() const {
    std::size_t n = 0;
    // Each comparison adds 0 or 1.
    for (const auto& e : events) n += std::holds_alternative<RawKeyEvent>(e);
    return n;
  }
  void clear() { events.clear(); }
};

// The environment and locale are set once, before the first test. googletest builds a new fixture
// for each test, so the recorder starts out empty every time.
class KeyboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The fallback keymap is the library's default, which these variables change.
    for (const char* name : {"XKB_DEFAULT_RULES", "XKB_DEFAULT_MODEL", "XKB_DEFAULT_LAYOUT",
                             "XKB_DEFAULT_VARIANT", "XKB_DEFAULT_OPTIONS", "XCOMPOSEFILE"}) {
      // XCOMPOSEFILE would put another compose file in place of the locale's and change the
      // sequences tested here.
      startup_env::env_unset(name);
    }
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }

  // Builds the selected keyboard from keymap text and pairs it with the fallback. It uses EXPECT
  // because ASSERT returns without a value, which does not compile in a function that returns one.
  KeyboardWithFallback make(const char* layout, const char* variant = "",
                            const char* options = "") {
    const std::string text = keymap_text(layout, variant, options);
    EXPECT_FALSE(text.empty()) << layout;
    auto selected = Keyboard::new_from_string(text);
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // good result.
    EXPECT_TRUE(selected.has_value()) << selected.error().to_string();
    auto keyboard = KeyboardWithFallback::create(std::move(*selected));
    EXPECT_TRUE(keyboard.has_value()) << keyboard.error().to_string();
    return std::move(*keyboard);
  }

  // Sends a key press and drops the returned event; tests that look at that event call
  // process_key_event themselves. The modifiers passed here are separate from the XKB state, which
  // update_modifiers sets.
  void press(KeyboardWithFallback& kb, std::uint32_t code, Modifiers mods = Modifiers::NONE) {
    kb.process_key_event(code, mods, true, recorder.sink(), false);
  }

  Recorder recorder;
};

// Key code 54 types Cyrillic es in this layout, yet Ctrl with it must arrive as Latin c so that
// shortcuts such as Ctrl+C work. The second press, without Ctrl, shows that the Latin letter
// depends on the modifier.
TEST_F(KeyboardTest, CtrlWithACyrillicLetterGivesTheLatinLetterOfTheKey) {
  auto kb = make("ru");
  press(kb, kC, Modifiers::CTRL);
  ASSERT_EQ(recorder.keys().size(), 1u);
  EXPECT_EQ(recorder.keys()[0].key, KeyCode::Char('c'));
  EXPECT_EQ(recorder.keys()[0].modifiers, Modifiers::CTRL);

  recorder.clear();
  press(kb, kC);
  ASSERT_EQ(recorder.keys().size(), 1u);
  EXPECT_EQ(recorder.keys()[0].key, KeyCode::Char(U'с'));  // Cyrillic es, from the text
}

// In the intl variant the quote key is a dead acute. The first press gives only a preview; the
// second clears the preview and types the composed letter.
TEST_F(KeyboardTest, DeadAcuteThenE) {
  auto kb = make("us", "intl");
  press(kb, kQuote);
  EXPECT_TRUE(recorder.keys().empty());
  ASSERT_EQ(recorder.advice().size(), 1u);
  EXPECT_EQ(recorder.advice()[0], DeadKeyStatus::composing_with("´"));

  recorder.clear();
  press(kb, kE);
  EXPECT_EQ(recorder.advice(), std::vector{DeadKeyStatus::none()});
  ASSERT_EQ(recorder.keys().size(), 1u);
  EXPECT_EQ(recorder.keys()[0].key, KeyCode::Char(U'é'));
}

// The compose:ralt option makes Right Alt the Compose key. The preview grows with each key of the
// sequence, and the last key replaces it with the result.
TEST_F(KeyboardTest, ComposeKeyWithItsPreviews) {
  auto kb = make("us", "", "compose:ralt");
  const std::vector<DeadKeyStatus> previews = {
      DeadKeyStatus::composing_with(" "),  // the Compose key types nothing
      DeadKeyStatus::composing_with(" '"),
      DeadKeyStatus::none(),
  };
  const std::uint32_t keys[] = {kRightAlt, kQuote, kE};
  for (std::size_t i = 0; i < 3; ++i) {
    // Clearing before each press rather than after it leaves the last step's events for the checks
    // below the loop.
    recorder.clear();
    press(kb, keys[i]);
    EXPECT_EQ(recorder.advice(), std::vector{previews[i]}) << i;
    if (i < 2) {
      EXPECT_TRUE(recorder.keys().empty()) << i;
    }
  }
  ASSERT_EQ(recorder.keys().size(), 1u);
  EXPECT_EQ(recorder.keys()[0].key, KeyCode::Char(U'é'));
}

// libxkbcommon's compose state ignores modifier keys, so a shifted character can be part of a
// sequence. The keyboard sends the unchanged preview again instead of clearing it.
TEST_F(KeyboardTest, ShiftInTheMiddleOfASequenceReadvisesThePreview) {
  auto kb = make("us", "", "compose:ralt");
  press(kb, kRightAlt);
  press(kb, kQuote);
  recorder.clear();
  press(kb, kLeftShift, Modifiers::SHIFT);
  EXPECT_EQ(recorder.advice(), std::vector{DeadKeyStatus::composing_with(" '")});
  EXPECT_TRUE(recorder.keys().empty());
}

// The key that breaks the sequence is swallowed along with it: neither the quote nor the q comes
// out.
TEST_F(KeyboardTest, CancelledSequenceAdvisesNoneAndTypesNothing) {
  auto kb = make("us", "", "compose:ralt");
  press(kb, kRightAlt);
  press(kb, kQuote);
  recorder.clear();
  press(kb, 24);  // q: Compose ' q is no sequence
  EXPECT_EQ(recorder.advice(), std::vector{DeadKeyStatus::none()});
  EXPECT_TRUE(recorder.keys().empty());
}

// A raw event marked as handled ends the processing of that key press. No key event follows, and
// the pending dead key is dropped without a preview update.
TEST_F(KeyboardTest, HandledRawEventStopsTheKeyAndForgetsADeadKey) {
  auto kb = make("us", "intl");
  press(kb, kQuote);  // dead acute pending
  recorder.mark_raw_handled = true;
  recorder.clear();
  // The final true asks for the event to repeat. As the raw event was handled, that is the raw
  // event and not a key event.
  auto repeat = kb.process_key_event(kA, Modifiers::NONE, true, recorder.sink(), true);
  EXPECT_TRUE(recorder.keys().empty());
  EXPECT_TRUE(recorder.advice().empty());
  ASSERT_TRUE(repeat.has_value());
  EXPECT_TRUE(std::holds_alternative<RawKeyEvent>(*repeat));

  // The dead key is forgotten: e now types a plain e.
  recorder.mark_raw_handled = false;
  recorder.clear();
  press(kb, kE);
  ASSERT_EQ(recorder.keys().size(), 1u);
  // Had the dead acute survived, this would be é.
  EXPECT_EQ(recorder.keys()[0].key, KeyCode::Char('e'));
}

TEST_F(KeyboardTest, RawEventCarriesThePhysicalKey) {
  auto kb = make("us");
  press(kb, kA);
  ASSERT_EQ(recorder.raw_count(), 1u);
  // Index 0 relies on the raw event being dispatched ahead of the key event.
  const auto& raw = std::get<RawKeyEvent>(recorder.events[0]);
  EXPECT_EQ(raw.key, KeyCode::Physical(PhysKeyCode::A));
  EXPECT_EQ(raw.phys_code, PhysKeyCode(PhysKeyCode::A));
  // The raw code is the XKB code 38, not the kernel's 30.
  EXPECT_EQ(raw.raw_code, kA);
  ASSERT_EQ(recorder.keys().size(), 1u);
  ASSERT_TRUE(recorder.keys()[0].raw.has_value());
  EXPECT_EQ(recorder.keys()[0].raw->key, KeyCode::Physical(PhysKeyCode::A));
}

// Releases still give a key event for an ordinary key, but no raw event and nothing to repeat.
// They must not feed the compose state, or letting go of a dead key would disturb the sequence it
// began.
TEST_F(KeyboardTest, ReleaseSendsNoRawEventAndSkipsCompose) {
  auto kb = make("us", "intl");
  auto repeat = kb.process_key_event(kA, Modifiers::NONE, false, recorder.sink(), true);
  EXPECT_FALSE(repeat.has_value());
  EXPECT_EQ(recorder.raw_count(), 0u);
  ASSERT_EQ(recorder.keys().size(), 1u);
  EXPECT_EQ(recorder.keys()[0].key, KeyCode::Char('a'));
  EXPECT_FALSE(recorder.keys()[0].key_is_down);

  // Releasing the dead key gives nothing and leaves the sequence alone.
  press(kb, kQuote);
  recorder.clear();
  // Between the two presses of a sequence a user normally lets go of the dead key, which is the
  // case played here.
  kb.process_key_event(kQuote, Modifiers::NONE, false, recorder.sink(), false);
  EXPECT_TRUE(recorder.events.empty());
  press(kb, kE);
  ASSERT_EQ(recorder.keys().size(), 1u);
  EXPECT_EQ(recorder.keys()[0].key, KeyCode::Char(U'é'));
}

// The capital A already expresses Shift, so the modifier is taken off the event; keeping it would
// count Shift twice.
TEST_F(KeyboardTest, ShiftedLetterFromTheTextLosesShift) {
  auto kb = make("us");
  const xkb_mod_index_t shift = 0;  // Shift is the first real modifier
  // The first argument is the mask of held modifiers: 1 << 0 = 1 is Shift. This makes the keymap
  // yield A, while the SHIFT passed to press is what the event starts with.
  kb.update_modifiers(1u << shift, 0, 0, 0);
  EXPECT_TRUE(kb.selected().mod_is_active("Shift"));
  press(kb, kA, Modifiers::SHIFT);
  ASSERT_EQ(recorder.keys().size(), 1u);
  EXPECT_EQ(recorder.keys()[0].key, KeyCode::Char('A'));
  EXPECT_EQ(recorder.keys()[0].modifiers, Modifiers::NONE);
}

TEST_F(KeyboardTest, WaylandKeyRepeatsAsTheKeymapSays) {
  auto kb = make("us");
  // This entry point takes kernel codes, so 30 means XKB code 38; the Shift check below subtracts
  // 8 for the same reason.
  auto repeat = kb.process_wayland_key(kEvdevA, true, recorder.sink());
  ASSERT_TRUE(repeat.has_value());
  ASSERT_TRUE(std::holds_alternative<KeyEvent>(*repeat));
  EXPECT_EQ(std::get<KeyEvent>(*repeat).key, KeyCode::Char('a'));
  // Shift does not repeat.
  EXPECT_FALSE(kb.process_wayland_key(kLeftShift - 8, true, recorder.sink()).has_value());
}

TEST_F(KeyboardTest, LedsFollowTheLockedModifiers) {
  auto kb = make("us");
  EXPECT_EQ(kb.selected().leds(), input_types::KeyboardLedState());
  const xkb_mod_index_t lock = 1, mod2 = 4;  // Lock (Caps Lock) and Mod2 (Num Lock)
  // The third argument holds the locked modifiers: (1 << 1) | (1 << 4) = 18. The LEDs are derived
  // from this state, with no key press needed.
  kb.update_modifiers(0, 0, (1u << lock) | (1u << mod2), 0);
  EXPECT_TRUE(kb.selected().led_is_active("Caps Lock"));
  // A name the keymap does not have reads as unlit rather than as an error.
  EXPECT_FALSE(kb.selected().led_is_active("No Such LED"));
  EXPECT_EQ(kb.selected().leds(),
            input_types::KeyboardLedState::CAPS_LOCK | input_types::KeyboardLedState::NUM_LOCK);
  press(kb, kA);
  ASSERT_EQ(recorder.keys().size(), 1u);
  EXPECT_EQ(recorder.keys()[0].leds,
            input_types::KeyboardLedState::CAPS_LOCK | input_types::KeyboardLedState::NUM_LOCK);
}

// The text opens a keymap and never closes it, so parsing fails. The failure comes back as a
// result, and its exact wording is checked because users see it.
TEST_F(KeyboardTest, ConstructionErrors) {
  auto bad = Keyboard::new_from_string("xkb_keymap { nonsense");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().to_string(), "Failed to parse keymap state from file");
}

TEST_F(KeyboardTest, PhysicalKeyMapOfTheKeymap) {
  auto kb = make("us");
  EXPECT_EQ(kb.selected().phys_code(kA), PhysKeyCode(PhysKeyCode::A));
  EXPECT_EQ(kb.selected().phys_code(kRightAlt), PhysKeyCode(PhysKeyCode::RightAlt));
  // Escape is code 1 in the kernel, hence 9 here.
  EXPECT_EQ(kb.selected().phys_code(9), PhysKeyCode(PhysKeyCode::Escape));
  // XKB codes are offset by 8, so no key has code 0, and an unknown code gives an empty result
  // instead of some default key.
  EXPECT_EQ(kb.selected().phys_code(0), std::nullopt);
}

}  // namespace
}  // namespace window::keyboard
