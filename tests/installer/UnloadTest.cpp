// The installer may load the DLL, call one export and unload it again, many
// times in one process: each round gives back the heap memory and the TLS
// slots it took. Wine reads 0 for a process's PrivateUsage, so the heaps are
// walked instead.

#include "installer/resources/ResourceIds.h"
#include "support/DialogWatch.h"
#include "support/InstallerHost.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const int Rounds = 100;
// The rounds before this one may still fill caches of the system's own.
const int SettledRounds = 50;
// Over all the settled rounds together: one 8-byte block kept a round
// would show as 400.
const std::int64_t AllowedGrowth = 128;

// Busy bytes of every heap of the process.
std::int64_t BusyHeapBytes() {
  // On the stack: the walk must not change the heaps it walks.
  HANDLE heaps[256];
  const DWORD count = ::GetProcessHeaps(256, heaps);
  EXPECT_LE(count, 256u) << "more heaps than the walk reads";
  std::int64_t busy = 0;
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!::HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry = {};
    while (::HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    ::HeapUnlock(heaps[i]);
  }
  return busy;
}

// How many TLS slots the process has free. The first free one says little:
// a module may keep a slot above one that another gives back.
int FreeTlsSlots() {
  DWORD taken[TLS_MINIMUM_AVAILABLE + 1024];  // every slot Windows and Wine have
  int count = 0;
  while (count < static_cast<int>(sizeof taken / sizeof taken[0]) &&
         (taken[count] = ::TlsAlloc()) != TLS_OUT_OF_INDEXES)
    ++count;
  for (int i = 0; i < count; ++i) ::TlsFree(taken[i]);
  return count;
}

int SmallExport(const InstallerHost& host) {
  WiseBlock block;
  return host.CallBlock("WiseGetSysLang", block.Params());
}

int Download(const InstallerHost& host) {
  const char* port = std::getenv("ARDENTWICK_TEST_PORT");
  if (!port) return -1;
  const std::string url = std::string("http://127.0.0.1:") + port + "/data?n=20000";
  const int result =
      host.Export<InstallerHost::DownloadExport>("HTTPDownload")(url.c_str(), "unload.bin");
  ::DeleteFileA("unload.bin");
  return result;
}

int ErrorWindow(const InstallerHost& host) {
  DialogWatch watch;
  std::thread user([&] {
    if (const HWND dialog = watch.WaitForDialog(10000))
      ::SendMessageW(::GetDlgItem(dialog, IDC_TRY_AGAIN), BM_CLICK, 0, 0);
  });
  const int result = host.Export<InstallerHost::PlainExport>("ShowErrorWindow")();
  user.join();
  return result;
}

struct Kind {
  const char* name;
  int (*call)(const InstallerHost&);
  int result;
};

class LoadCallUnload : public ::testing::TestWithParam<Kind> {};

TEST_P(LoadCallUnload, HundredRoundsKeepNoMemoryAndNoTlsSlot) {
  const Kind& kind = GetParam();
  // A download round takes one watch period of the DLL, 2 s.
  Watchdog watchdog{std::chrono::seconds(360)};
  std::vector<std::int64_t> busy(Rounds);
  std::vector<int> freeTlsSlots(Rounds);
  for (int round = 0; round < Rounds; ++round) {
    int result = -1;
    {
      InstallerHost host;
      result = kind.call(host);
    }
    ASSERT_EQ(kind.result, result) << "round " << round;
    // Otherwise there would be nothing to measure.
    ASSERT_FALSE(::GetModuleHandleA("Ardentwick.dll")) << "still loaded after round " << round;
    busy[round] = BusyHeapBytes();
    freeTlsSlots[round] = FreeTlsSlots();
  }
  const int settled = Rounds - SettledRounds - 1;
  const std::int64_t growth = busy[Rounds - 1] - busy[settled];
  std::printf(
      "%s: heap %lld bytes after round 0, %+lld over the first %d rounds, %+lld over the "
      "last %d\n",
      kind.name, static_cast<long long>(busy[0]), static_cast<long long>(busy[settled] - busy[0]),
      settled, static_cast<long long>(growth), SettledRounds);
  EXPECT_LE(growth, AllowedGrowth) << "bytes kept over the last " << SettledRounds << " rounds";
  EXPECT_EQ(freeTlsSlots[settled], freeTlsSlots[Rounds - 1]) << "TLS slots kept";
}

INSTANTIATE_TEST_SUITE_P(Exports, LoadCallUnload,
                         ::testing::Values(Kind{"SmallExport", &SmallExport, 1},
                                           Kind{"HTTPDownload", &Download, 1},
                                           Kind{"ErrorWindow", &ErrorWindow, 1}),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
