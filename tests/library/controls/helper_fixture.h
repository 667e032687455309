// The fixture of the window, menu and list-box helper tests: the helpers run against real
// windows owned by a PM thread of the test, and the test's own thread answers the failure
// reports they show.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <vimb/vimb.h>

#include <chrono>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <string>

#include "pm_thread.h"
#include "support/wait.h"
#include "vimb_desktop_test.h"

namespace vimb::test {

class HelperTest : public VimbDesktopTest {
 protected:
  void SetUp() override {
    VimbDesktopTest::SetUp();
    ui_ = std::make_unique<PmThread>();
  }
  void TearDown() override {
    ui_.reset();
    VimbDesktopTest::TearDown();
  }

  // Runs `task` on the PM thread; a report it shows is a failure (answered No, so that the
  // task can finish).
  void Call(std::function<void()> task) {
    std::future<void> running = ui_->Start(std::move(task));
    HWND box = NULLHANDLE;
    pm::test::WaitUntil(
        [&] {
          if (running.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return true;
          if (ShowsReportBox(getpid())) box = WaitForReportBox(getpid());
          return box != NULLHANDLE;
        },
        std::chrono::seconds(20));
    if (box) {
      ADD_FAILURE() << "unexpected report: " << BoxText(box);
      ClickBoxButton(box, MBID_NO);
    }
    ASSERT_EQ(running.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    running.get();
  }

  // Runs `task` on the PM thread and expects it to report as calls `numbers` of `function`, in
  // that order; each report is answered No, and the task must then run to its end.
  void CallReporting(std::function<void()> task, const std::string& function,
                     std::initializer_list<int> numbers) {
    std::future<void> running = ui_->Start(std::move(task));
    HWND answered = NULLHANDLE;
    for (int number : numbers) {
      std::string expected = "Error in " + function + "()-" + std::to_string(number) + ".\n";
      HWND box = WaitForReportBox(getpid(), answered);
      ASSERT_TRUE(box) << "no report of " << function << " " << number;
      EXPECT_EQ(BoxText(box).substr(0, expected.size()), expected);
      ClickBoxButton(box, MBID_NO);
      answered = box;
    }
    ASSERT_EQ(running.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the call did not end after its reports";
    running.get();
  }
  void CallReporting(std::function<void()> task, const std::string& function, int number) {
    CallReporting(std::move(task), function, {number});
  }

  PmThread& Ui() { return *ui_; }

 private:
  std::unique_ptr<PmThread> ui_;
};

}  // namespace vimb::test
