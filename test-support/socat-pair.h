#pragma once

// Two linked pseudo-terminals from socat, the stand-in for a serial cable:
// `device` plays the serial port, `far_end` the machine on the other side.
// The pair goes away (as an unplugged adapter does) when the object does,
// or at `unplug`.
//
//   test_support::SocatPair cable;
//   ASSERT_TRUE(cable.ready());
//   open_serial(cable.device());
//   cable.unplug();

#include <memory>
#include <string>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace test_support {

class SocatPair {
 public:
  SocatPair();

  // Both ends exist.
  bool ready() const;
  const std::string& device() const { return device_; }
  const std::string& far_end() const { return far_end_; }
  // Ends socat: both pseudo-terminals go.
  void unplug() { socat_.reset(); }

 private:
  TempDir dir_;
  std::string device_;
  std::string far_end_;
  std::unique_ptr<BackgroundChild> socat_;
};

}  // namespace test_support
