// An X server of the test's own: Xvfb on a display number it picks itself, stopped when the
// object goes. Tests that need it skip when Xvfb is not installed.
#pragma once

#include <sys/types.h>

#include <string>

namespace pm::test {

class Xvfb {
 public:
  static bool Installed();

  // Starts Xvfb with one screen of cx by cy pels and waits (with a deadline) until it takes
  // connections; Running() tells whether it does, Error() why not.
  Xvfb(int cx, int cy);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool Running() const { return pid_ > 0 && !name_.empty(); }
  const std::string& Error() const { return error_; }
  // The display name, ":N".
  const std::string& Name() const { return name_; }
  // Ends the server at once, as a crash would.
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

}  // namespace pm::test
