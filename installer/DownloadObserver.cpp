#include "installer/DownloadObserver.h"

#include "download_services/TransferStatus.h"
#include "installer/ProgressMessage.h"

#include <algorithm>
#include <limits>

DownloadObserver::DownloadObserver(const std::wstring& path,
                                   std::atomic<std::int32_t>& percentField, HWND progressWindow,
                                   WriteCall writeCall)
    : file(INVALID_HANDLE_VALUE),
      bytesWritten(0),
      filePath(path),
      percent(percentField),
      window(progressWindow),
      write(writeCall),
      shown(0),
      done(false),
      failed(false) {}

std::int64_t DownloadObserver::Percentage(std::uint64_t written, std::int64_t totalSize) {
  if (totalSize <= 0) return 0;
  const std::uint64_t total = static_cast<std::uint64_t>(totalSize);
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / 100;
  // Past the limit the product would wrap: divide first, losing only precision.
  const std::uint64_t result =
      written <= limit ? written * 100 / total : written / std::max<std::uint64_t>(1, total / 100);
  return static_cast<std::int64_t>(
      std::min<std::uint64_t>(result, std::numeric_limits<std::int64_t>::max()));
}

bool DownloadObserver::Notify(const hftp::IDataAccessor* data,
                              const hftp::IDownloadStatus* status) {
  const std::int32_t s = status ? status->GetStatus() : -1;
  switch (s) {
    case hftp::Data:
      if (!data) {
        Fail();
        return false;
      }
      return OnData(*data);
    case hftp::Completed:
      // An empty body still replaces what stood at the path; a download
      // already done keeps its file.
      if (!done.load() && !failed.load() && !file && !OpenFile()) {
        Fail();
        return false;
      }
      // fall through
    case hftp::SizeKnown:
      if (!failed.load()) {
        file.Reset(INVALID_HANDLE_VALUE);
        done.store(true);
      }
      return true;
    default:
      // Cancelled, every failure, and any value we do not know.
      Fail();
      return false;
  }
}

bool DownloadObserver::OnData(const hftp::IDataAccessor& data) {
  // Nothing more is written once the download has ended either way.
  if (done.load() || failed.load()) return false;

  const std::uint32_t size = data.GetSize();
  if (size != 0 && !data.GetData()) {
    Fail();
    return false;
  }
  if (!file && !OpenFile()) {
    failed.store(true);
    return false;
  }
  DWORD written = 0;
  if (size != 0 &&
      (!write(file.Get(), data.GetData(), size, &written, nullptr) || written != size)) {
    // A full disk must not leave a truncated file that looks complete; a
    // write that took only part of the block counts as failed.
    Fail();
    return false;
  }
  bytesWritten += size;
  Publish(Percentage(bytesWritten, data.GetTotalSize()));
  return true;
}

bool DownloadObserver::OpenFile() {
  // No sharing: nobody reads a half-written file; an existing one is replaced.
  file.Reset(::CreateFileW(filePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

void DownloadObserver::Publish(std::int64_t percentage) {
  const std::int32_t stored = static_cast<std::int32_t>(
      std::min<std::int64_t>(percentage, std::numeric_limits<std::int32_t>::max()));
  if (stored == percent.load()) return;
  percent.store(stored);
  const int visible = std::min<std::int32_t>(stored, 100);
  if (visible == shown) return;
  shown = visible;
  // A null window would make this a message to the calling thread.
  if (window) ::PostMessageW(window, WM_DOWNLOAD_PROGRESS, 0, 0);
}

void DownloadObserver::Fail() {
  failed.store(true);
  file.Reset(INVALID_HANDLE_VALUE);
  // Also a file this observer did not create: the path must not hold a
  // download that looks usable.
  ::DeleteFileW(filePath.c_str());
}
