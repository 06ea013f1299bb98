// `serial` in the GUI under Xvfb, with a socat pseudo-terminal pair as the
// device: a port that cannot be opened ends the program with status 1 and
// says which device and why; a device that goes away during the session is
// told in the window, which a key then closes, and the program fails.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gui/app/tests/gui-on-desktop.h"
#include "test-support/socat-pair.h"

namespace gui::app::testing {
namespace {

using SerialOnDesktop = GuiOnDesktop;

// Root opens any device whatever its mode; without these capabilities it
// is refused as any other user would be.
std::vector<std::string> without_file_access_override() {
  if (::geteuid() != 0) return {};
  return {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
          "--bounding-set=-dac_override,-dac_read_search", "--"};
}

TEST_F(SerialOnDesktop, APortThatCannotBeOpenedEndsWithStatusOneNamingTheDeviceAndWhy) {
  test_support::SocatPair locked;
  ASSERT_TRUE(locked.ready());
  const std::string locked_device = std::filesystem::canonical(locked.device()).string();
  ASSERT_EQ(::chmod(locked_device.c_str(), 0), 0);
  const auto regular_file = home_.path() / "not-a-port";
  std::ofstream(regular_file) << "text\n";

  struct Case {
    const char* name;
    std::string port;
    std::string reason;
  };
  const Case cases[] = {
      {"missing path", "/dev/ttyNOPE", "No such file or directory"},
      {"unreadable pseudo-terminal", locked_device, "Permission denied"},
      {"regular file", regular_file.string(), "Inappropriate ioctl for device"},
  };
  for (const Case& c : cases) {
    auto gui = GuiProcess::start_under(without_file_access_override(), {"serial", c.port}, env_);
    ASSERT_TRUE(gui) << c.name;
    auto status = gui->wait_exit(kStartLimit);
    ASSERT_TRUE(status) << c.name << ": still running";
    EXPECT_EQ(*status, 1) << c.name << "\n" << gui->err();
    const std::string err = gui->err();
    EXPECT_NE(err.find("openpty on serial port \"" + c.port + "\""), std::string::npos)
        << c.name << "\n"
        << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << "\n" << err;
    EXPECT_NE(err.find("; terminating"), std::string::npos) << c.name << "\n" << err;
    EXPECT_TRUE(find_windows(env_).empty()) << c.name;
  }
}

TEST_F(SerialOnDesktop, ADeviceThatGoesAwayIsToldInTheWindowAndTheProgramFails) {
  test_support::SocatPair cable;
  ASSERT_TRUE(cable.ready());
  auto gui = GuiProcess::start({"serial", cable.device()}, env_);
  ASSERT_TRUE(gui);
  auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window; stderr:\n" << gui->err();
  const auto socket = runtime() / ("gui-sock-" + std::to_string(gui->pid()));
  auto wait_text = [&](const std::string& wanted) {
    return wait_for_first_pane_text(socket, wanted);
  };

  // The far side writes until the pane shows it: the window may take its
  // first read later than the first write.
  const int far = ::open(cable.far_end().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(far, 0);
  std::string text;
  for (const auto until = std::chrono::steady_clock::now() + kStartLimit;
       text.find("login:") == std::string::npos && std::chrono::steady_clock::now() < until;) {
    ASSERT_EQ(::write(far, "\r\nlogin: ", 9), 9);
    text = wait_text("login:");
  }
  ::close(far);
  ASSERT_NE(text.find("login:"), std::string::npos) << text << "\n" << gui->err();

  cable.unplug();
  const std::string told = "Lost the serial port \"" + cable.device() + "\": ";
  text = wait_text(told);
  EXPECT_NE(text.find(told), std::string::npos) << text << "\n" << gui->err();
  auto early = gui->wait_exit(0ms);
  ASSERT_FALSE(early) << "the window went before a key, status " << *early << "\n" << gui->err();
  ASSERT_EQ(find_windows(env_).size(), 1u);
  ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(windows.front()))));
  ASSERT_TRUE(test_support::run_child({"xdotool", "key", "Return"}, env_));
  auto status = gui->wait_exit(kStartLimit);
  ASSERT_TRUE(status) << "a key did not close the window";
  EXPECT_EQ(*status, 1) << gui->err();
  wait_for_no_windows();
}

}  // namespace
}  // namespace gui::app::testing
