// Scroll bars driven with the mouse and the keyboard: what they tell their owner, in order, and
// how the SBM_ messages set and report them.
#include <gtest/gtest.h>

#include "platform/controls/basic/controls_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

constexpr USHORT kId = 9;

class ScrollBarTest : public ControlsTest {
 protected:
  // A vertical bar 20 by 200: arrows of 20 at both ends, a square thumb of 20, and a range of
  // 0 to 140 so that a position is a pel of the thumb's travel.
  HWND Bar(ULONG style = SBS_VERT, SHORT pos = 0) {
    HWND bar = Make(WC_SCROLLBAR, "", WS_VISIBLE | style, 300, 100, (style & SBS_VERT) ? 20 : 200,
                    (style & SBS_VERT) ? 200 : 20, kId);
    Send(bar, SBM_SETSCROLLBAR, MPFROMSHORT(pos), MPFROM2SHORT(0, 140));
    Settle();
    return bar;
  }

  // The owner moves the bar as programs do: by one for a line, by `page` for a page, to the
  // position given for SB_SLIDERPOSITION.
  void OwnerScrolls(HWND bar, SHORT page) {
    SetReaction([bar, page](ULONG msg, MPARAM, MPARAM mp2) -> std::optional<MRESULT> {
      if (msg != WM_VSCROLL && msg != WM_HSCROLL) return std::nullopt;
      SHORT pos = SHORT(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr)));
      switch (SHORT2FROMMP(mp2)) {
        case SB_LINEDOWN:
          pos += 1;
          break;
        case SB_LINEUP:
          pos -= 1;
          break;
        case SB_PAGEDOWN:
          pos += page;
          break;
        case SB_PAGEUP:
          pos -= page;
          break;
        case SB_SLIDERPOSITION:
          pos = SHORT(SHORT1FROMMP(mp2));
          break;
        default:
          return std::nullopt;
      }
      WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(pos), nullptr);
      return MRFROMLONG(0);
    });
  }

  std::vector<USHORT> Sent(ULONG msg = WM_VSCROLL) {
    std::vector<USHORT> commands;
    for (const Note& n : Notes({msg})) {
      EXPECT_EQ(SHORT1FROMMP(n.mp1), kId);
      commands.push_back(SHORT2FROMMP(n.mp2));
    }
    return commands;
  }

  SHORT Pos(HWND bar) { return SHORT(SHORT1FROMMR(Send(bar, SBM_QUERYPOS))); }
};

using Commands = std::vector<USHORT>;

TEST_F(ScrollBarTest, AnArrowHeldDownRepeatsItsLineCommandUntilReleased) {
  HWND bar = Bar(SBS_VERT, 50);
  OwnerScrolls(bar, 10);
  MouseAt(bar, 10, 10);
  MouseAt(bar, 10, 10, EMU_BUTTON1);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), bar);
  ASSERT_TRUE(WaitForNotes(WM_VSCROLL, 3)) << "the command repeats while the arrow is held";
  MouseAt(bar, 10, 10);
  Commands got = Sent();
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got.back(), SB_ENDSCROLL);
  got.pop_back();
  EXPECT_EQ(got, Commands(got.size(), SB_LINEDOWN));
  // Each command carries the position the bar had when it was sent.
  std::vector<Note> notes = Notes({WM_VSCROLL});
  for (size_t i = 0; i + 1 < notes.size(); ++i) EXPECT_EQ(SHORT1FROMMP(notes[i].mp2), 50 + i);
  EXPECT_EQ(Pos(bar), SHORT(50 + got.size()));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), HWND(0));

  ClearNotes();
  Click(bar, 10, 190);
  Commands up = Sent();
  ASSERT_GE(up.size(), 2u);
  EXPECT_EQ(up.front(), SB_LINEUP);
  EXPECT_EQ(up.back(), SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, TheShaftPagesUntilTheThumbReachesThePointer) {
  HWND bar = Bar(SBS_VERT, 0);
  OwnerScrolls(bar, 10);
  // The thumb spans 160 - pos to 180 - pos; the pointer waits at 95, so the pages at 0, 10, ...
  // 60 bring the thumb under it at 70, and paging stops there.
  MouseAt(bar, 10, 95);
  MouseAt(bar, 10, 95, EMU_BUTTON1);
  ASSERT_TRUE(WaitUntil([&] { return Pos(bar) >= 70; }));
  MouseAt(bar, 10, 95);
  constexpr USHORT P = SB_PAGEDOWN;
  EXPECT_EQ(Sent(), (Commands{P, P, P, P, P, P, P, SB_ENDSCROLL}));
  EXPECT_EQ(Pos(bar), 70) << "no page after the thumb reached the pointer";

  ClearNotes();
  Click(bar, 10, 175);  // above the thumb
  Commands got = Sent();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got.front(), SB_PAGEUP);
  EXPECT_EQ(got.back(), SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndThenPositions) {
  HWND bar = Bar(SBS_VERT | SBS_AUTOTRACK, 0);
  OwnerScrolls(bar, 10);
  MouseAt(bar, 10, 170);  // the thumb spans 160 to 180
  MouseAt(bar, 10, 170, EMU_BUTTON1);
  MouseAt(bar, 10, 150, EMU_BUTTON1);
  MouseAt(bar, 10, 130, EMU_BUTTON1);
  // Autotracking, the thumb itself follows: it spans 120 to 140 now, and the shaft shows where
  // it was.
  EXPECT_EQ(PelAt(bar, 10, 139), 0x000000u);
  EXPECT_EQ(PelAt(bar, 10, 175), 0xCCCCCCu);
  MouseAt(bar, 10, 130);
  std::vector<Note> notes = Notes({WM_VSCROLL});
  ASSERT_EQ(notes.size(), 4u);
  struct Row {
    USHORT command;
    SHORT pos;
  };
  const Row rows[] = {
      {SB_SLIDERTRACK, 20}, {SB_SLIDERTRACK, 40}, {SB_SLIDERPOSITION, 40}, {SB_ENDSCROLL, 40}};
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(SHORT2FROMMP(notes[i].mp2), rows[i].command) << i;
    EXPECT_EQ(SHORT(SHORT1FROMMP(notes[i].mp2)), rows[i].pos) << i;
  }
  EXPECT_EQ(Pos(bar), 40);
}

TEST_F(ScrollBarTest, WithoutAutotrackTheBarKeepsItsPositionUntilTheOwnerSetsIt) {
  HWND bar = Bar(SBS_VERT, 0);
  MouseAt(bar, 10, 170);
  MouseAt(bar, 10, 170, EMU_BUTTON1);
  MouseAt(bar, 10, 100, EMU_BUTTON1);
  MouseAt(bar, 10, 100);
  Commands got = Sent();
  EXPECT_EQ(got, (Commands{SB_SLIDERTRACK, SB_SLIDERPOSITION, SB_ENDSCROLL}));
  EXPECT_EQ(SHORT(SHORT1FROMMP(Notes({WM_VSCROLL})[1].mp2)), 70);
  EXPECT_EQ(Pos(bar), 0) << "an owner that does not set the position leaves the bar where it was";
}

TEST_F(ScrollBarTest, AHorizontalBarSendsWmHscrollForItsArrows) {
  HWND bar = Bar(SBS_HORZ, 10);
  Click(bar, 195, 10);
  Click(bar, 5, 10);
  Commands got = Sent(WM_HSCROLL);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got.front(), SB_LINERIGHT);
  EXPECT_EQ(got.back(), SB_ENDSCROLL);
  EXPECT_NE(std::find(got.begin(), got.end(), SB_LINELEFT), got.end());
  EXPECT_TRUE(Notes({WM_VSCROLL}).empty());
}

TEST_F(ScrollBarTest, TheKeyboardScrollsABarWithTheFocus) {
  HWND bar = Bar(SBS_VERT, 30);
  Focus(bar);
  EXPECT_EQ(LONGFROMMR(Send(bar, WM_QUERYDLGCODE)), ULONG(DLGC_SCROLLBAR));
  Key(VK_DOWN);
  Key(VK_PAGEUP);
  Key(VK_LEFT);  // not a vertical bar's key: it goes on to the owner
  EXPECT_EQ(Sent(), (Commands{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL}));
  std::vector<Note> keys = Notes({WM_CHAR});
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(SHORT2FROMMP(keys.front().mp2), VK_LEFT);

  HWND horizontal = Make(WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 10, 10, 200, 20, kId);
  Send(horizontal, SBM_SETSCROLLBAR, MPFROMSHORT(5), MPFROM2SHORT(0, 10));
  Focus(horizontal);
  ClearNotes();
  Key(VK_RIGHT);
  Key(VK_PAGEDOWN);
  EXPECT_EQ(Sent(WM_HSCROLL), (Commands{SB_LINERIGHT, SB_ENDSCROLL, SB_PAGERIGHT, SB_ENDSCROLL}));
}

TEST_F(ScrollBarTest, SbmMessagesSetAndReportRangeAndPosition) {
  HWND bar = Bar(SBS_VERT, 0);
  auto range = [&] {
    MRESULT r = Send(bar, SBM_QUERYRANGE);
    return std::pair<SHORT, SHORT>(SHORT(SHORT1FROMMR(r)), SHORT(SHORT2FROMMR(r)));
  };
  struct Case {
    ULONG msg;
    MPARAM mp1, mp2;
    SHORT pos;
    std::pair<SHORT, SHORT> range;
  };
  const Case cases[] = {
      {SBM_SETSCROLLBAR, MPFROMSHORT(5), MPFROM2SHORT(0, 10), 5, {0, 10}},
      {SBM_SETPOS, MPFROMSHORT(20), nullptr, 10, {0, 10}},
      {SBM_SETPOS, MPFROMSHORT(-3), nullptr, 0, {0, 10}},
      {SBM_SETSCROLLBAR, MPFROMSHORT(7), MPFROM2SHORT(20, -20), 7, {-20, 20}},
      {SBM_SETSCROLLBAR, MPFROMSHORT(-50), MPFROM2SHORT(-20, 20), -20, {-20, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(LONGFROMMR(Send(bar, c.msg, c.mp1, c.mp2)));
    EXPECT_EQ(Pos(bar), c.pos);
    EXPECT_EQ(range(), c.range);
  }

  RECTL all{0, 0, 20, 200};
  std::vector<uint32_t> square = PelsOf(bar, all);
  EXPECT_TRUE(LONGFROMMR(Send(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(50, 100))));
  Settle();
  EXPECT_NE(PelsOf(bar, all), square) << "half the shaft is a longer thumb";
  Send(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(0, 0));
  Settle();
  EXPECT_EQ(PelsOf(bar, all), square);

  SBCDATA data{sizeof(SBCDATA), 0, 0, 50, 25, 10, 50};
  HWND made =
      Make(WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT | SBS_THUMBSIZE, 10, 10, 20, 200, kId, &data);
  EXPECT_EQ(Pos(made), 25);
  EXPECT_EQ(LONGFROMMR(Send(made, SBM_QUERYRANGE)), LONGFROMMR(MRFROM2SHORT(0, 50)));
}

TEST_F(ScrollBarTest, ABarWithNothingToScrollIgnoresTheMouse) {
  HWND bar = Make(WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 300, 100, 20, 200, kId);
  Click(bar, 10, 10);
  Click(bar, 10, 100);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), HWND(0));
}

}  // namespace
}  // namespace pm::test
