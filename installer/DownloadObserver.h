#pragma once
// Writes a download into its target file and reports how far it got.
//
// Notify runs on the thread of the transfer; the done and failed flags and
// the percentage are read on other threads, so each is a single atomic
// value. The file is created at the first block, replacing any file at the
// path, and opened without sharing. A transfer that fails or is cancelled,
// a block that cannot be written in full, and a status the observer does
// not know all end the same way: the file is closed and deleted (also one
// that this observer did not create) and the download counts as failed. A
// completed transfer that brought no data still leaves a file: an empty
// one, replacing what stood at the path.
//
// The percentage is bytes written x 100 / total size, 0 while the size is
// unknown, and may pass 100 when the server sends more than it announced.
// The window is told only when the part of it that a bar can show (0 to
// 100) changes, so at most 101 messages are posted per download.

#include "download_services/IObserver.h"
#include "tools/HandleTypes.h"

#include <windows.h>

#include <boost/noncopyable.hpp>

#include <atomic>
#include <cstdint>
#include <string>

class DownloadObserver : public hftp::IObserver, private boost::noncopyable {
 public:
  // The call that writes a block into the file: ::WriteFile, or in a test
  // one that fails or writes less.
  typedef BOOL(WINAPI* WriteCall)(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written,
                                  LPOVERLAPPED overlapped);

  // percent and window outlive the observer's transfer.
  DownloadObserver(const std::wstring& filePath, std::atomic<std::int32_t>& percent, HWND window,
                   WriteCall write = &::WriteFile);
  ~DownloadObserver() override {}

  bool Notify(const hftp::IDataAccessor* data, const hftp::IDownloadStatus* status) override;

  bool IsDone() const { return done.load(); }
  bool HasFailed() const { return failed.load(); }

  // Bytes written x 100 / total size; 0 for an unknown (0 or negative) size.
  static std::int64_t Percentage(std::uint64_t bytesWritten, std::int64_t totalSize);

 private:
  bool OnData(const hftp::IDataAccessor& data);
  void Publish(std::int64_t percentage);
  // Creates the file at the path, replacing one that stands there.
  bool OpenFile();
  void Fail();

  Tools::FileHandle file;
  std::uint64_t bytesWritten;
  const std::wstring filePath;
  std::atomic<std::int32_t>& percent;
  const HWND window;
  const WriteCall write;
  int shown;  // the part of the percentage the window was last told of
  std::atomic<bool> done;
  std::atomic<bool> failed;
};
