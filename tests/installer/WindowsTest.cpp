// The progress and error windows as the user and the installer meet them:
// the progress window driven by a scripted download, the error window
// through the real DLL's export. Another thread plays the user while this
// one sits in the modal loop; every test has a watchdog.

#include "download_services/DataChunk.h"
#include "installer/ErrorDialog.h"
#include "installer/HttpDownload.h"
#include "installer/ProgressDialog.h"
#include "installer/resources/ResourceIds.h"
#include "support/DialogWatch.h"
#include "support/InstallerHost.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

boost::shared_ptr<hftp::IService> StartThatThrows(const std::wstring&,
                                                  const boost::shared_ptr<hftp::IObserver>&) {
  throw std::runtime_error("no transfer");
}

const UINT Marker = WM_APP + 7;

// An event with a timed wait that fails the test instead of blocking it.
class Event {
 public:
  Event() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() { ::CloseHandle(event_); }
  void Set() { ::SetEvent(event_); }
  void Reset() { ::ResetEvent(event_); }
  bool Wait(DWORD milliseconds = 10000) {
    return ::WaitForSingleObject(event_, milliseconds) == WAIT_OBJECT_0;
  }

 private:
  HANDLE event_;
};

std::string Text(const RECT& rect) {
  return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")-(" +
         std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
}

std::wstring Caption(HWND window) {
  wchar_t text[128] = {};
  ::GetWindowTextW(window, text, 128);
  return text;
}

bool CloseGreyed(HWND dialog) {
  const UINT state = ::GetMenuState(::GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_GRAYED);
}

// A download whose transfer the test plays by hand from another thread.
class ScriptedDownload : public hftp::IService {
 public:
  ~ScriptedDownload() override {}
};

class ProgressWindow : public ::testing::Test {
 protected:
  ProgressWindow() {
    services.startGet = [this](const std::wstring&,
                               const boost::shared_ptr<hftp::IObserver>& observer) {
      transfer = observer;
      started.Set();
      return boost::shared_ptr<hftp::IService>(new ScriptedDownload);
    };
    services.isConnected = [] { return true; };
    services.teardown = [] {};
    services.watchMilliseconds = 10;
    watch.onMessage = [this](const MSG& message) {
      if (message.message == Marker) markerSeen.Set();
    };
  }
  ~ProgressWindow() override { ::DeleteFileW(L"progress.bin"); }

  void Notify(hftp::TransferStatus status, const std::string& data, std::int64_t total) {
    hftp::DataChunk chunk(data.empty() ? nullptr : data.data(),
                          static_cast<std::uint32_t>(data.size()), status, total);
    transfer->Notify(&chunk, &chunk);
  }
  // Returns once the window has handled everything posted to it before.
  bool Settle(HWND dialog) {
    markerSeen.Reset();
    ::PostMessageW(dialog, Marker, 0, 0);
    return markerSeen.Wait();
  }

  Watchdog watchdog{std::chrono::seconds(60)};
  DialogWatch watch;
  DownloadServices services;
  boost::shared_ptr<hftp::IObserver> transfer;
  Event started;
  Event markerSeen;
};

TEST_F(ProgressWindow, ShowsProgressIgnoresClosingAndEndsWhenTheWorkerAsks) {
  std::atomic<bool> stillOpenAfterCloses(false);
  int shownAt37 = -1, shownAt150 = -1;
  std::thread user([&] {
    const HWND dialog = watch.WaitForDialog(10000);
    if (!dialog || !started.Wait()) return;
    EXPECT_EQ(L"Plimsa Installation", Caption(dialog));
    EXPECT_TRUE(CloseGreyed(dialog));
    const HWND bar = ::GetDlgItem(dialog, IDC_PROGRESS_BAR);
    EXPECT_EQ(100, static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0)));

    Notify(hftp::Data, std::string(37, 'x'), 100);
    if (Settle(dialog)) shownAt37 = static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0));

    // Every way a user or another program would close it.
    ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    ::PostMessageW(dialog, WM_SYSKEYDOWN, VK_F4, 0x20000001);  // Alt+F4
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    stillOpenAfterCloses = Settle(dialog) && ::IsWindowVisible(dialog);

    Notify(hftp::Data, std::string(113, 'x'), 100);
    if (Settle(dialog)) shownAt150 = static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0));
    Notify(hftp::Completed, "", 100);
  });
  EXPECT_EQ(1, DownloadWithProgress("http://127.0.0.1/file", "progress.bin", services));
  user.join();
  EXPECT_TRUE(stillOpenAfterCloses);
  EXPECT_EQ(37, shownAt37);
  EXPECT_EQ(100, shownAt150) << "150 percent shows a full bar";
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(L"progress.bin"));
}

TEST_F(ProgressWindow, AFailingDriverStillClosesTheWindow) {
  services.startGet = &StartThatThrows;
  EXPECT_EQ(0, DownloadWithProgress("http://127.0.0.1/file", "progress.bin", services));
  EXPECT_TRUE(watch.SawDialog());
}

TEST_F(ProgressWindow, ArgumentsThatCannotBeUsed) {
  EXPECT_EQ(0, DownloadWithProgress(nullptr, "progress.bin", services));
  EXPECT_EQ(0, DownloadWithProgress("http://127.0.0.1/file", nullptr, services));
  EXPECT_FALSE(watch.SawDialog()) << "no window for null arguments";
  // An empty URL opens the window, which closes at once.
  EXPECT_EQ(0, DownloadWithProgress("", "progress.bin", services));
  EXPECT_TRUE(watch.SawDialog());
}

// The text's rectangle on the real window's client area: the templates'
// size at the dialog font's metrics, about the background's 550 x 370.
TEST_F(ProgressWindow, TextLiesLeftOfTheMiddleOfItsClientArea) {
  RECT client = {};
  std::thread user([&] {
    const HWND dialog = watch.WaitForDialog(10000);
    if (!dialog || !started.Wait()) return;
    ::GetClientRect(dialog, &client);
    Notify(hftp::Completed, "", 0);
  });
  EXPECT_EQ(1, DownloadWithProgress("http://127.0.0.1/file", "progress.bin", services));
  user.join();
  EXPECT_EQ("(16, 165)-(275, 185)", Text(ProgressDialog::TextRect(client))) << Text(client);
}

// A client area of odd size: its halves are truncated, never rounded up.
TEST(DialogText, HalvesOfAnOddSizedClientAreaAreTruncated) {
  const RECT odd = {0, 0, 643, 371};
  EXPECT_EQ("(16, 165)-(321, 185)", Text(ProgressDialog::TextRect(odd)));
  EXPECT_EQ("(16, 155)-(321, 185)", Text(ErrorDialog::TextRect(odd)));
}

// The error window through the export, as the script calls it.
TEST(ErrorWindow, ButtonsAndClosing) {
  InstallerHost host;
  InstallerHost::PlainExport* show = host.Export<InstallerHost::PlainExport>("ShowErrorWindow");
  struct {
    const char* name;
    void (*act)(HWND dialog);
    int result;
  } cases[] = {
      {"Try Again", [](HWND d) { ::SendMessageW(::GetDlgItem(d, IDC_TRY_AGAIN), BM_CLICK, 0, 0); },
       1},
      {"Cancel", [](HWND d) { ::SendMessageW(::GetDlgItem(d, IDC_CANCEL), BM_CLICK, 0, 0); }, 0},
      {"WM_CLOSE", [](HWND d) { ::PostMessageW(d, WM_CLOSE, 0, 0); }, 0},
      {"Close item", [](HWND d) { ::PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
      {"Enter and Esc do nothing",
       [](HWND d) {
         ::SendMessageW(d, WM_COMMAND, IDOK, 0);
         ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
         EXPECT_TRUE(::IsWindowVisible(d));
         ::SendMessageW(::GetDlgItem(d, IDC_TRY_AGAIN), BM_CLICK, 0, 0);
       },
       1},
  };
  for (const auto& c : cases) {
    Watchdog watchdog(std::chrono::seconds(30), c.name);
    DialogWatch watch;
    RECT client = {};
    std::thread user([&] {
      const HWND dialog = watch.WaitForDialog(10000);
      if (!dialog) return;
      EXPECT_EQ(L"Plimsa Installation", Caption(dialog)) << c.name;
      ::GetClientRect(dialog, &client);
      c.act(dialog);
    });
    const int result = show();
    user.join();
    EXPECT_TRUE(watch.SawDialog()) << c.name;
    EXPECT_EQ(c.result, result) << c.name;
    EXPECT_EQ("(16, 155)-(275, 185)", Text(ErrorDialog::TextRect(client))) << Text(client);
  }
}

}  // namespace
