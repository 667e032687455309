// A full-screen repaint of a desktop of 50 overlapping windows, each filling its update region
// with a colour of its own, against a memset of the whole framebuffer. Reports both and their
// ratio, measured in one run.
#include <benchmark/benchmark.h>

#include <pm/pm.h>

#include <cstring>

#include "bench_desktop.h"
#include "gpi/framebuffer.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWindows = 50;
HAB gHab = 0;

MRESULT EXPENTRY FillProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL area;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
  WinFillRect(hps, &area, LONG(WinQueryWindowUShort(hwnd, QWS_ID) % 16));
  WinEndPaint(hps);
  return nullptr;
}

void Pump() {
  QMSG qmsg;
  while (WinPeekMsg(gHab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(gHab, &qmsg);
}

void BM_RepaintFiftyWindows(benchmark::State& state) {
  for (auto _ : state) {
    WinInvalidateRect(HWND_DESKTOP, nullptr, TRUE);
    // The desktop paints on its own thread; the windows here.
    WinUpdateWindow(HWND_DESKTOP);
    Pump();
  }
}
BENCHMARK(BM_RepaintFiftyWindows)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MemsetFramebuffer(benchmark::State& state) {
  pm::gfx::Surface s = pm::gfx::ScreenSurface();
  size_t bytes = size_t(s.stride) * size_t(s.height) * sizeof(uint32_t);
  uint32_t value = 0;
  for (auto _ : state) {
    std::memset(s.pixels, int(++value & 0xFF), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetFramebuffer)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!pm::bench::StartBenchDesktop("bench-repaint")) return 1;
  gHab = WinInitialize(0);
  WinCreateMsgQueue(gHab, 0);
  WinRegisterClass(gHab, "BenchFill", FillProc, 0, 0);
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  for (int i = 0; i < kWindows; ++i) {
    // A cascade over the whole screen, each window overlapping the ones before it.
    LONG x = (i * 37) % (cx / 2), y = (i * 53) % (cy / 2);
    WinCreateWindow(HWND_DESKTOP, "BenchFill", "", WS_VISIBLE | WS_CLIPSIBLINGS, x, y, cx / 2,
                    cy / 2, NULLHANDLE, HWND_TOP, ULONG(i + 1), nullptr, nullptr);
  }
  Pump();
  pm::bench::RatioReporter reporter({{"BM_RepaintFiftyWindows", "BM_MemsetFramebuffer",
                                      "full repaint of 50 overlapping windows against a memset "
                                      "of the framebuffer"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  EmuEndDesktop(500);
  return 0;
}
