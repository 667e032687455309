// WinDrawText of a 40-character line in "8.Helv", 1,000 calls, against rasterising the same 40
// glyphs 1,000 times with FreeType directly (load and render in one-bit pels, as our fonts do,
// without drawing them anywhere). Reports both and their ratio, measured in one run.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <pm/pm.h>

#include <map>
#include <vector>

#include "bench_desktop.h"
#include "gpi/font_catalog.h"
#include "gpi/font_request.h"
#include "gpi/ps.h"
#include "ratio_reporter.h"

namespace {

// Times 1,000 calls of WinDrawText against 1,000 passes of FreeType over the same text, with the
// choice and opening of the font kept out of the timed loops. main creates the desktop, stores a
// screen presentation space in gPs and makes 8.Helv its default font; the WinDrawText benchmark
// depends on all of that being done first. The FreeType benchmark opens a face of its own through
// ChooseFace and closes it after its loop.
constexpr int kCalls = 1000;
constexpr char kLine[] = "The quick brown fox jumps over a lazy do";  // 40 characters
// sizeof counts the terminating null, hence the minus one. WinDrawText gets the length as a
// literal 40, so a text of another length has to stop the build here.
static_assert(sizeof kLine - 1 == 40);

HPS gPs = NULLHANDLE;

void BM_WinDrawText(benchmark::State& state) {
  // Left, bottom, right, top: 690 pels wide and 20 high.
  RECTL rect{10, 300, 700, 320};
  for (auto _ : state) {
    LONG drawn = 0;
    for (int i = 0; i < kCalls; ++i)
      drawn += WinDrawText(gPs, 40, kLine, &rect, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER);
    benchmark::DoNotOptimize(drawn);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}
BENCHMARK(BM_WinDrawText)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FreeTypeDirect(benchmark::State& state) {
  auto face = pm::gpi::ChooseFace("Helv", false, false);
  FT_Library library = nullptr;
  FT_Face ft = nullptr;
  // A missing face is caught before its path is read. The FreeType calls return 0 on success, so
  // any other value counts as failure.
  if (!face || FT_Init_FreeType(&library) ||
      FT_New_Face(library, face->path.c_str(), face->index, &ft)) {
    state.SkipWithError("cannot open the face of Helv");
    return;
  }
  // The size is in 1/64 point, so 8 * 64 is 8 points; at 96 dpi that makes 8 * 96 / 72, about 10.7
  // pels to the em. A width of 0 means the same as the height.
  FT_Set_Char_Size(ft, 0, 8 * 64, 96, 96);
  for (auto _ : state) {
    unsigned long ink = 0;
    for (int i = 0; i < kCalls; ++i)
      for (const char* c = kLine; *c; ++c) {
        FT_Load_Char(ft, FT_ULong(static_cast<unsigned char>(*c)),
                     FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        // A sum of bitmap heights, kept only so that each rendered glyph has a use.
        ink += ft->glyph->bitmap.rows;
      }
    benchmark::DoNotOptimize(ink);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
  FT_Done_Face(ft);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeDirect)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!pm::bench::StartBenchDesktop("bench-text")) return 1;
  gPs = WinGetScreenPS(HWND_DESKTOP);
  auto helv = pm::gpi::ParseFontNameSize("8.Helv");
  if (!gPs || !helv || !pm::gpi::SetDefaultFont(gPs, *helv)) return 1;
  RECTL warm{0, 0, 10, 10};
  WinDrawText(gPs, 40, kLine, &warm, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT);  // fonts loaded
  pm::bench::RatioReporter reporter({{"BM_WinDrawText", "BM_FreeTypeDirect",
                                      "1,000 WinDrawText calls against rasterising their glyphs "
                                      "with FreeType"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  WinReleasePS(gPs);
  EmuEndDesktop(500);
  return 0;
}
