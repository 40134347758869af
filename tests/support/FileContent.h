#pragma once
// Small files of a test's scratch folder, written and read back as bytes.
// A helper that cannot do its job throws: the exception ends the test that
// called it (GoogleTest reports it as a failure), where an ASSERT in a
// helper would end only the helper and let the test run on.

#include <windows.h>

#include <stdexcept>
#include <string>

namespace TestSupport {

namespace detail {

inline std::runtime_error FileFailure(const char* what, const std::wstring& path, DWORD error) {
  return std::runtime_error(std::string(what) + " " + std::string(path.begin(), path.end()) +
                            " failed, error " + std::to_string(error));
}

}  // namespace detail

// Creates or replaces the file with exactly these bytes.
inline void PutFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw detail::FileFailure("creating", path, ::GetLastError());
  DWORD written = 0;
  const BOOL wrote =
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const DWORD error = wrote ? ERROR_WRITE_FAULT : ::GetLastError();
  ::CloseHandle(file);
  if (!wrote || written != bytes.size()) throw detail::FileFailure("writing", path, error);
}

// All the file's bytes, or "<no file>" when it cannot be opened.
inline std::string FileBytes(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<no file>";
  std::string bytes;
  char block[4096];
  DWORD read = 0;
  BOOL done = FALSE;
  while ((done = ::ReadFile(file, block, sizeof(block), &read, nullptr)) && read > 0)
    bytes.append(block, read);
  const DWORD error = done ? 0 : ::GetLastError();
  ::CloseHandle(file);
  if (!done) throw detail::FileFailure("reading", path, error);
  return bytes;
}

}  // namespace TestSupport
