#pragma once
// Small files of a test's scratch folder, written and read back as bytes.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace TestSupport {

// Creates or replaces the file with exactly these bytes.
inline void PutFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  const BOOL wrote =
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  ASSERT_TRUE(wrote && written == bytes.size());
}

// The file's bytes (its first 4096), or "<no file>" when it cannot be opened.
inline std::string FileBytes(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<no file>";
  std::string bytes(4096, '\0');
  DWORD read = 0;
  ::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
  ::CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

}  // namespace TestSupport
