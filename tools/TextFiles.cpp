#include "tools/TextFiles.h"

#include <windows.h>

#include <vector>

#include "tools/FileToolsErrors.h"
#include "tools/HandleTypes.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

// The failure of the file call just made on path. The thread's last error
// is read first, before anything else can touch it.
FileSystemError FileFailure(const std::wstring& path, DWORD error) {
  FileSystemError failure;
  failure << ErrorInfo::MakeOSErrorCode(error) << ErrorInfo::PathTag(path);
  return failure;
}

FileSystemError FileCallFailure(const std::wstring& path) {
  return FileFailure(path, ::GetLastError());
}

}  // namespace

void ReadTxtFileToBuffer(const std::wstring& path, std::wstring& buffer, FileEncoding encoding) {
  // Sharing reading only: a writer cannot change the file under the read.
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) FILE_TOOLS_THROW(1651, FileCallFailure(path));

  // The whole file goes through one read call, whose count is 32 bits.
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.Get(), &size)) FILE_TOOLS_THROW(1663, FileCallFailure(path));
  if (size.HighPart != 0) FILE_TOOLS_THROW(1663, FileFailure(path, ERROR_FILE_TOO_LARGE));
  const DWORD byteCount = size.LowPart;
  DWORD bytesRead = 0;

  switch (encoding) {
    case Utf8:
    case Ansi: {
      // A short read leaves zeros behind the data, where the text ends.
      std::string bytes(byteCount, '\0');
      if (!::ReadFile(file.Get(), &bytes[0], byteCount, &bytesRead, nullptr))
        FILE_TOOLS_THROW(1675, FileCallFailure(path));
      if (encoding == Utf8) {
        if (!StringTools::Utf8ToWide(bytes, buffer)) FILE_TOOLS_THROW(1684, EncodingError());
      } else {
        if (!StringTools::AnsiToWide(bytes, buffer)) FILE_TOOLS_THROW(1692, EncodingError());
      }
      break;
    }
    case Utf16: {
      // Room for every byte, a final odd one in a unit of its own, and at
      // least one zero unit behind them to end the text.
      std::vector<wchar_t> units(byteCount / 2 + 2, L'\0');
      if (!::ReadFile(file.Get(), units.data(), byteCount, &bytesRead, nullptr))
        FILE_TOOLS_THROW(1701, FileCallFailure(path));
      buffer.assign(units.data());
      break;
    }
  }
}

void WriteTxtFileFromBuffer(const std::wstring& path, std::wstring& buffer, FileEncoding encoding) {
  // Encoded first: a text that cannot be encoded leaves the file alone.
  // Conversions stop at the text's first NUL; UTF-16 keeps every unit.
  std::string narrow;
  const void* bytes = narrow.data();
  DWORD byteCount = 0;
  switch (encoding) {
    case Ansi:
      if (!StringTools::WideToAnsi(buffer, narrow)) FILE_TOOLS_THROW(1740, EncodingError());
      bytes = narrow.data();
      byteCount = static_cast<DWORD>(narrow.size());
      break;
    case Utf8:
      if (!StringTools::WideToUtf8(buffer, narrow)) FILE_TOOLS_THROW(1745, EncodingError());
      bytes = narrow.data();
      byteCount = static_cast<DWORD>(narrow.size());
      break;
    case Utf16:
      bytes = buffer.data();
      byteCount = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
      break;
  }

  // CREATE_ALWAYS empties a file already there.
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) FILE_TOOLS_THROW(1731, FileCallFailure(path));

  DWORD bytesWritten = 0;
  if (!::WriteFile(file.Get(), bytes, byteCount, &bytesWritten, nullptr))
    FILE_TOOLS_THROW(1772, FileCallFailure(path));
  if (bytesWritten != byteCount) FILE_TOOLS_THROW(1772, FileFailure(path, ERROR_WRITE_FAULT));
}

}  // namespace FileTools
}  // namespace Tools
