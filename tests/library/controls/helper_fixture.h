// The fixture of the window, menu and list-box helper tests: the helpers run against real
// windows owned by a PM thread of the test, and the test's own thread answers the failure
// reports they show.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <vimb/vimb.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "support/dialog_thread.h"
#include "support/wait.h"
#include "vimb_desktop_test.h"

namespace vimb::test {

class HelperTest : public VimbDesktopTest {
 protected:
  void SetUp() override {
    VimbDesktopTest::SetUp();
    ui_ = std::make_unique<pm::test::DialogThread>();
  }
  void TearDown() override {
    ui_.reset();
    VimbDesktopTest::TearDown();
  }

  // Runs `task` on the PM thread; a report it shows is a failure (answered No, so that the
  // task can finish).
  void Call(std::function<void()> task) {
    Start(std::move(task));
    std::optional<ULONG> done;
    HWND box = NULLHANDLE;
    pm::test::WaitUntil(
        [&] {
          done = ui_->Result(std::chrono::milliseconds(0));
          if (!done && ShowsReportBox(getpid())) box = WaitForReportBox(getpid());
          return done || box;
        },
        std::chrono::seconds(20));
    if (box) {
      ADD_FAILURE() << "unexpected report: " << BoxText(box);
      ClickBoxButton(box, MBID_NO);
    }
    if (!done) {
      ASSERT_TRUE(ui_->Result(std::chrono::seconds(20))) << "the call did not end";
    }
  }

  // Runs `task` on the PM thread and expects it to report as calls `numbers` of `function`, in
  // that order; each report is answered No, and the task must then run to its end.
  void CallReporting(std::function<void()> task, const std::string& function,
                     std::initializer_list<int> numbers) {
    Start(std::move(task));
    HWND answered = NULLHANDLE;
    for (int number : numbers) {
      std::string expected = "Error in " + function + "()-" + std::to_string(number) + ".\n";
      HWND box = WaitForReportBox(getpid(), answered);
      ASSERT_TRUE(box) << "no report of " << function << " " << number;
      EXPECT_EQ(BoxText(box).substr(0, expected.size()), expected);
      ClickBoxButton(box, MBID_NO);
      answered = box;
    }
    ASSERT_TRUE(ui_->Result(std::chrono::seconds(20))) << "the call did not end after its reports";
  }
  void CallReporting(std::function<void()> task, const std::string& function, int number) {
    CallReporting(std::move(task), function, {number});
  }

  HAB UiHab() const { return ui_->Hab(); }

 private:
  void Start(std::function<void()> task) {
    ui_->Start([task = std::move(task)] {
      task();
      return ULONG(0);
    });
  }

  std::unique_ptr<pm::test::DialogThread> ui_;
};

}  // namespace vimb::test
