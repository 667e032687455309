// The queries of what the process information hook gathered: the texts into callers' buffers
// of every size without writing past them, and the values as the record holds them.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstring>
#include <string>

#include "core/shared_data.h"
#include "vimb_desktop_test.h"

namespace vimb {
namespace {

constexpr char kCanary = '\x5A';
constexpr size_t kRoom = 320;

class ProcessInfoQueryTest : public test::VimbDesktopTest {
 protected:
  void SetUp() override {
    VimbDesktopTest::SetUp();
    data = SharedDataGet();
    ASSERT_NE(data, nullptr);
  }

  // Runs a query into a buffer of canaries and gives back what it left there.
  template <typename Query>
  std::string Run(Query query, SHORT size) {
    std::memset(buffer, kCanary, sizeof buffer);
    EXPECT_EQ(query(size, buffer), buffer);
    return std::string(buffer, sizeof buffer);
  }

  static std::string Expect(const std::string& written, size_t total = kRoom) {
    return written + std::string(total - written.size(), kCanary);
  }

  SharedData* data = nullptr;
  char buffer[kRoom];
};

TEST_F(ProcessInfoQueryTest, TheTextFillsTheCallersRoomUpTo256AndNotOneByteMore) {
  std::strcpy(data->processInfoRecord.text, "Hello");
  EXPECT_EQ(Run(ProcessInfoQueryText, 51), Expect(std::string("Hello") + std::string(46, '\0')));
  EXPECT_EQ(Run(ProcessInfoQueryText, 3), Expect(std::string("He\0", 3)));
  EXPECT_EQ(Run(ProcessInfoQueryText, 1), Expect(std::string(1, '\0')));
  EXPECT_EQ(Run(ProcessInfoQueryText, 0), Expect(""));
  EXPECT_EQ(Run(ProcessInfoQueryText, -4), Expect(""));
  EXPECT_EQ(Run(ProcessInfoQueryText, 300), Expect(std::string("Hello") + std::string(251, '\0')));
  EXPECT_EQ(ProcessInfoQueryText(10, nullptr), nullptr);
}

TEST_F(ProcessInfoQueryTest, PathAndEnvironmentNeverWritePastTheSizeGiven) {
  const std::string path(60, 'p');
  const std::string environment = "PATH=C:\\OS2;C:\\TOOLS";
  std::strcpy(data->processInfoRecord.path, path.c_str());
  std::strcpy(data->processInfoRecord.environment, environment.c_str());
  struct Case {
    SHORT size;
    std::string path, environment;
  } cases[] = {
      {51, path.substr(0, 50), environment},
      {61, path, environment},
      {60, path.substr(0, 59), environment},
      {8, path.substr(0, 7), environment.substr(0, 7)},
      {1, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(ProcessInfoQueryFPath, c.size), Expect(c.path + '\0')) << c.size;
    EXPECT_EQ(Run(ProcessInfoQueryEnvironment, c.size), Expect(c.environment + '\0')) << c.size;
  }
  // A size of 0 or less says nothing of the buffer's room, so nothing is written.
  for (SHORT size : {SHORT(0), SHORT(-1), SHORT(-32768)}) {
    EXPECT_EQ(Run(ProcessInfoQueryFPath, size), Expect("")) << size;
    EXPECT_EQ(Run(ProcessInfoQueryEnvironment, size), Expect("")) << size;
  }
}

TEST_F(ProcessInfoQueryTest, TheValuesAreTheRecordsAndTheProcedureIsWhole) {
  ProcessInfoRecord& r = data->processInfoRecord;
  r.pid = 41;
  r.ppid = 7;
  r.tid = 3;
  r.hmte = 0x1234;
  r.status = 0x10;
  r.type = 3;
  auto proc = reinterpret_cast<PFNWP>(ULONG_PTR(0x00007F12345678A0ull));
  r.windowProc = proc;
  data->processInfoControl.hwndTaken = 0x8000ABCD;
  EXPECT_EQ(ProcessInfoQueryPID(), 41u);
  EXPECT_EQ(ProcessInfoQueryPPID(), 7u);
  EXPECT_EQ(ProcessInfoQueryTID(), 3u);
  EXPECT_EQ(ProcessInfoQueryHmod(), 0x1234u);
  EXPECT_EQ(ProcessInfoQueryStatus(), 0x10u);
  EXPECT_EQ(ProcessInfoQueryType(), 3u);
  EXPECT_EQ(ProcessInfoQueryProc(), proc);
  EXPECT_EQ(ProcessInfoQueryWindow(), HWND(0x8000ABCD));
  EXPECT_EQ(ProcessInfoSetLevel(FALSE), BOOL(FALSE));
  EXPECT_EQ(data->processInfoControl.level, BOOL(FALSE));
  EXPECT_EQ(ProcessInfoSetLevel(TRUE), BOOL(TRUE));
  EXPECT_EQ(data->processInfoControl.level, BOOL(TRUE));
}

}  // namespace
}  // namespace vimb
