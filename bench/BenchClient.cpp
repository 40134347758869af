// bench_client MODE URL PATH: one download for the benchmark.
//   pooled, loner   a GET through the service factory, written to PATH by a
//                   bare observer; no window
//   httpdownload    the HTTPDownload export of the real DLL, progress window
//                   and all
// Prints one line of key=value pairs: status, bytes and returned (wall-clock
// seconds since 1970 when the download call returned).
//
// bench_client period: the real period of the pump's loop here, an
// idle-priority thread waiting 10 ms at a time on a condition variable as
// the services manager's pump does, over 200 cycles.

#include "bench/WallClock.h"
#include "support/InstallerHost.h"
#include "tools/HandleTypes.h"

#include "download_services/EndDownloads.h"
#include "download_services/ServiceFactory.h"

#include <boost/make_shared.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Writes each block as it comes.
class FileObserver : public hftp::IObserver {
 public:
  explicit FileObserver(const wchar_t* path)
      : file_(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr)),
        done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  bool Notify(const hftp::IDataAccessor* data, const hftp::IDownloadStatus* status) override {
    if (status->GetStatus() != hftp::Data) {
      status_ = status->GetStatus();
      ::SetEvent(done_.Get());
      return true;
    }
    DWORD written = 0;
    if (!::WriteFile(file_.Get(), data->GetData(), data->GetSize(), &written, nullptr) ||
        written != data->GetSize())
      return false;
    bytes_ += written;
    return true;
  }

  void Wait() const { ::WaitForSingleObject(done_.Get(), INFINITE); }
  int Status() const { return status_; }
  long long Bytes() const { return bytes_; }
  bool FileOpen() const { return file_.IsValid(); }

 private:
  Tools::FileHandle file_;
  Tools::ProcessHandle done_;
  std::atomic<int> status_{-1};
  long long bytes_ = 0;
};

int FactoryDownload(bool pooled, const std::wstring& url, const std::wstring& path) {
  auto observer = boost::make_shared<FileObserver>(path.c_str());
  if (!observer->FileOpen()) return 2;
  // The library's own factory gives no proxy when none is asked for.
  hftp::ServiceFactory factory;
  {
    boost::shared_ptr<hftp::IService> service =
        pooled
            ? factory.CreatePooledGet(url, observer, nullptr, L"", L"")
            : factory.CreateLonerGet(url, observer, nullptr, L"", L"", std::vector<std::wstring>());
    observer->Wait();
    const double returned = WallClockNow();
    std::printf("client mode=%s status=%d bytes=%lld returned=%.6f\n", pooled ? "pooled" : "loner",
                observer->Status(), observer->Bytes(), returned);
  }
  hftp::EndDownloads();
  return observer->Status() == hftp::Completed ? 0 : 1;
}

int ExportDownload(const std::string& url, const std::string& path) {
  InstallerHost host;
  const int result =
      host.Export<InstallerHost::DownloadExport>("HTTPDownload")(url.c_str(), path.c_str());
  const double returned = WallClockNow();
  std::printf("client mode=httpdownload status=%d returned=%.6f\n", result, returned);
  return result == 1 ? 0 : 1;
}

int PumpPeriod() {
  const int cycles = 200;
  double period = 0;
  boost::thread pump([&] {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_IDLE);
    boost::mutex mutex;
    boost::condition_variable wake;
    boost::unique_lock<boost::mutex> lock(mutex);
    LARGE_INTEGER frequency, begin, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&begin);
    for (int i = 0; i < cycles; ++i) {
      const boost::system_time next =
          boost::get_system_time() + boost::posix_time::milliseconds(10);
      while (wake.timed_wait(lock, next)) {
      }
    }
    ::QueryPerformanceCounter(&end);
    period = double(end.QuadPart - begin.QuadPart) / frequency.QuadPart / cycles;
  });
  pump.join();
  std::printf("client mode=period period=%.6f\n", period);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "period") == 0) return PumpPeriod();
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_client pooled|loner|httpdownload URL PATH | period\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string url = argv[2], path = argv[3];
  if (mode == "httpdownload") return ExportDownload(url, path);
  const std::wstring wideUrl(url.begin(), url.end()), widePath(path.begin(), path.end());
  if (mode == "pooled" || mode == "loner")
    return FactoryDownload(mode == "pooled", wideUrl, widePath);
  std::fprintf(stderr, "bench_client: unknown mode %s\n", mode.c_str());
  return 2;
}
