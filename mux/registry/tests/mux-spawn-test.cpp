// Choosing the domain and working directory of a spawn, and moving a pane
// into a tab of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>

#include "executor/schedule/spawn.h"
#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

using ::testing::HasSubstr;

using Kind = config::SpawnTabDomain::Kind;

// For the kinds that carry no name or id; those two fields are left empty and zero.
config::SpawnTabDomain of(Kind kind) { return config::SpawnTabDomain{kind, {}, 0}; }

class MuxSpawnTest : public MuxFixture {
 protected:
  // Runs a task to its end from a plain test body: the task is spawned, the loop turns until the
  // handle reports that it has finished, and then the result is taken, in that order, because
  // there is no result before.
  template <class T>
  T run(executor::Task<T> task) {
    auto handle = executor::spawn(std::move(task));
    loop_->run_until(std::function<bool()>([&] { return handle.is_finished(); }));
    return handle.take();
  }
};

// A pane that reports a fixed directory URL, or none, whatever cache policy is asked for, so a
// case depends on its URL alone.
class CwdPane : public FakePane {
 public:
  CwdPane(DomainId domain, std::optional<std::string> url)
      : FakePane(alloc_pane_id(), domain), url_(std::move(url)) {}
  std::optional<std::string> get_current_working_dir(CachePolicy) const override { return url_; }

 private:
  std::optional<std::string> url_;
};

TEST_F(MuxSpawnTest, TheSpawnDomainOfARequest) {
  auto other = std::make_shared<TestDomain>("other");
  mux_->add_domain(other);
  WindowId window = new_window(1);
  auto pane = (*mux_->get_window(window))->get_active()->get_active_pane();

  EXPECT_EQ(*mux_->resolve_spawn_tab_domain(std::nullopt, of(Kind::DefaultDomain)), domain_);
  // Without a pane there is no current domain to take, so the default domain stands in and the
  // request does not fail.
  EXPECT_EQ(*mux_->resolve_spawn_tab_domain(std::nullopt, of(Kind::CurrentPaneDomain)), domain_);
  EXPECT_EQ(*mux_->resolve_spawn_tab_domain(pane->pane_id(), of(Kind::CurrentPaneDomain)), domain_);
  EXPECT_EQ(*mux_->resolve_spawn_tab_domain(std::nullopt, config::SpawnTabDomain::domain_name("other")),
            other);
  EXPECT_EQ(*mux_->resolve_spawn_tab_domain(std::nullopt,
                                            config::SpawnTabDomain::domain_id(other->domain_id())),
            other);

  // A pane that was given but sits in no window is an error; the request does not fall back to the
  // default as it does with no pane at all.
  auto loose = new_pane();
  ASSERT_TRUE(mux_->add_pane(loose).has_value());
  EXPECT_EQ(mux_->resolve_spawn_tab_domain(loose->pane_id(), of(Kind::CurrentPaneDomain))
                .error()
                .to_string(),
            fmt::format("no such pane {}", loose->pane_id()));
  // The message lists the names of the registered domains, so it depends on both the fixture's
  // domain and the one added above.
  EXPECT_EQ(mux_->resolve_spawn_tab_domain(std::nullopt, config::SpawnTabDomain::domain_name("x"))
                .error()
                .to_string(),
            "domain name \"x\" is invalid. Possible names are local, other.");
  EXPECT_EQ(mux_->resolve_spawn_tab_domain(std::nullopt, config::SpawnTabDomain::domain_id(99999))
                .error()
                .to_string(),
            "domain id 99999 is invalid");
}

TEST_F(MuxSpawnTest, TheWorkingDirectoryComesFromThePaneOfTheSameDomain) {
  struct Case {
    std::optional<std::string> requested;
    std::optional<std::string> url;
    bool same_domain;
    std::optional<std::string> expected;
  };
  // A requested directory wins outright. Otherwise the URL's path is decoded, so "a%20b" becomes
  // "a b", and a query or fragment is cut off. The slash before a drive goes, "/C:/Users/me"
  // giving "C:/Users/me", but "/1:b/c" and "/ab:c" keep theirs because no single letter stands
  // before the colon. The byte %ff is not valid UTF-8, so that URL gives nothing.
  const Case cases[] = {
      {"/req", "file://host/tmp", true, "/req"},
      {std::nullopt, "file://host/home/me", true, "/home/me"},
      {std::nullopt, "file://host/home/me", false, std::nullopt},
      {std::nullopt, std::nullopt, true, std::nullopt},
      {std::nullopt, "file://host/tmp/a%20b", true, "/tmp/a b"},
      {std::nullopt, "file:///C:/Users/me", true, "C:/Users/me"},
      {std::nullopt, "file:///c:/x", true, "c:/x"},
      {std::nullopt, "file:///1:b/c", true, "/1:b/c"},
      {std::nullopt, "file:///ab:c", true, "/ab:c"},
      {std::nullopt, "file://host/bad%ff", true, std::nullopt},
      {std::nullopt, "file://host/q?x=1#f", true, "/q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.value_or("(no url)"));
    auto pane = std::make_shared<CwdPane>(domain_->domain_id(), c.url);
    // The shifted id need not belong to a domain; it only has to differ from the pane's, since a
    // path in one domain means nothing in another.
    DomainId target = c.same_domain ? domain_->domain_id() : domain_->domain_id() + 1000;
    EXPECT_EQ(mux_->resolve_cwd(c.requested, pane, target, CachePolicy::AllowCached), c.expected);
  }
  // With neither a request nor a pane there is no directory to offer, whatever the domain id.
  EXPECT_EQ(mux_->resolve_cwd(std::nullopt, nullptr, 0, CachePolicy::FetchNow), std::nullopt);
}

// Differs from its base in this one answer, which turns on the check of the URL's host. The test
// above uses the fixture's domain and accepts the name "host" unchecked.
class ThisMachineDomain : public TestDomain {
 public:
  ThisMachineDomain() : TestDomain("here") {}
  bool runs_on_this_machine() const override { return true; }
};

// For a domain whose programs run here, a directory reported for another
// host is no directory of this machine; one of this machine's host, by any
// of its names, is.
TEST_F(MuxSpawnTest, ADomainOfThisMachineTakesOnlyThisMachinesDirectories) {
  auto here = std::make_shared<ThisMachineDomain>();
  mux_->add_domain(here);
  char name[256] = {};
  // One byte less than the array is offered, so the last zero stays in place even if a long name
  // is cut without a terminator.
  ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
  std::string upper(name);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A host "box.lan" gives "box". Without a dot, find returns npos and substr keeps the whole
  // name, so the case then repeats the full one.
  const std::string first_label = std::string(name).substr(0, std::string(name).find('.'));
  struct Case {
    std::string url;
    std::optional<std::string> expected;
  };
  // The name with an "x" added must fail, which rules out a comparison by prefix. An empty host
  // and "localhost" count as this machine, and upper or lower case makes no difference.
  const Case cases[] = {
      {"file://otherhost/etc/ssl", std::nullopt},
      {"file://otherhost.example/etc/ssl", std::nullopt},
      {std::string("file://") + name + "x/etc/ssl", std::nullopt},
      {"file:///etc/ssl", "/etc/ssl"},
      {"file://localhost/etc/ssl", "/etc/ssl"},
      {"file://LocalHost/etc/ssl", "/etc/ssl"},
      {std::string("file://") + name + "/etc/ssl", "/etc/ssl"},
      {"file://" + upper + "/etc/ssl", "/etc/ssl"},
      {"file://" + first_label + "/etc/ssl", "/etc/ssl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto pane = std::make_shared<CwdPane>(here->domain_id(), c.url);
    EXPECT_EQ(mux_->resolve_cwd(std::nullopt, pane, here->domain_id(), CachePolicy::AllowCached),
              c.expected);
    // The refusal is made in resolve_cwd; the pane goes on reporting the URL it was given, other
    // host included.
    EXPECT_EQ(pane->get_current_working_dir(CachePolicy::AllowCached), c.url) << "kept for titles";
  }
}

TEST_F(MuxSpawnTest, MovingTheOnlyPaneOfATabToANewWindowRemovesTheOldTabAndWindow) {
  WindowId old_window = new_window(1);
  auto old_tab = (*mux_->get_window(old_window))->get_active();
  auto pane = old_tab->get_active_pane();

  // No target window is given, so a new one is made in the named workspace.
  auto moved = run(mux_->move_pane_to_new_tab(pane->pane_id(), std::nullopt, "elsewhere"));
  ASSERT_TRUE(moved.has_value()) << moved.error().to_string();
  // The old tab and window are now empty; running the loop lets their removal finish before the
  // checks.
  drain();
  auto [tab, window] = *moved;
  EXPECT_NE(window, old_window);
  EXPECT_EQ(tab->get_active_pane(), pane);
  EXPECT_FALSE(mux_->get_tab(old_tab->tab_id()));
  EXPECT_FALSE(mux_->get_window(old_window));
  EXPECT_EQ((*mux_->get_window(window))->workspace(), "elsewhere");
  // The pane is moved as the same object and stays filed throughout, though the tab and window it
  // came from are gone.
  EXPECT_EQ(mux_->get_pane(pane->pane_id()), pane);
  // One is from new_window at the start and one from the move.
  EXPECT_EQ(recorder_->count("WindowCreated"), 2);
}

TEST_F(MuxSpawnTest, MovingAPaneIntoAnExistingWindowTakesItsActiveTabsSize) {
  WindowId from = new_window(1);
  auto source = (*mux_->get_window(from))->get_active();
  auto pane = new_pane();
  SplitRequest request{SplitDirection::Horizontal, true, false, SplitSize::percent(50)};
  // The source tab gets a second pane, so moving one away leaves it with 1 and it survives, unlike
  // the tab in the test before.
  ASSERT_TRUE(source->split_and_insert(0, request, pane).has_value());
  ASSERT_TRUE(mux_->add_pane(pane).has_value());
  WindowId to = new_window(1);

  auto moved = run(mux_->move_pane_to_new_tab(pane->pane_id(), to, std::nullopt));
  ASSERT_TRUE(moved.has_value()) << moved.error().to_string();
  EXPECT_EQ(moved->second, to);
  EXPECT_EQ((*mux_->get_window(to))->len(), 2u);
  // The split had left the pane with a share of its old tab; the move resizes it to the target's
  // active tab, which is 80 columns wide.
  EXPECT_EQ(pane->size().cols, 80u);
  EXPECT_EQ(source->count_panes(), 1u);
  EXPECT_TRUE(mux_->get_tab(source->tab_id()));
}

TEST_F(MuxSpawnTest, MovingFailsWithTheMissingThing) {
  WindowId window = new_window(1);
  // Keeps the window without tabs from being pruned. Otherwise it could be gone before the move
  // looks for it, and the error would be that of a missing window.
  Activity keep_empty_windows;
  auto pane = (*mux_->get_window(window))->get_active()->get_active_pane();
  WindowId empty;
  {
    // The builder ends with this statement, leaving a finished window that has no tabs.
    empty = mux_->new_empty_window().window_id;
  }
  // The new tab takes its size from the target's active tab, so a window without one can't receive
  // a pane and the move fails.
  auto into_empty = run(mux_->move_pane_to_new_tab(pane->pane_id(), empty, std::nullopt));
  ASSERT_FALSE(into_empty.has_value());
  EXPECT_EQ(into_empty.error().to_string(), fmt::format("window {} has no tabs", empty));

  auto unknown = run(mux_->move_pane_to_new_tab(pane->pane_id(), 999999, std::nullopt));
  EXPECT_EQ(unknown.error().to_string(), "no such window 999999");
  auto no_pane = run(mux_->move_pane_to_new_tab(999999, std::nullopt, std::nullopt));
  EXPECT_EQ(no_pane.error().to_string(), "no such pane 999999");
}

}  // namespace
}  // namespace mux::testing
