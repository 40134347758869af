#include "tools/TextFiles.h"

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/FileToolsErrors.h"
#include "tools/HandleTypes.h"
#include "tools/Paths.h"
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

// Whether a file of size bytes fits the buffers of a read: the bytes, and
// for the 8-bit encodings a text of up to one unit per byte.
bool FitsOneRead(ULONGLONG size, FileEncoding encoding) {
  if (encoding == Utf16) return size / 2 + 2 <= std::vector<wchar_t>().max_size();
  return size <= std::string().max_size() && size <= std::wstring().max_size();
}

// Creates a new, empty file with the attributes in the directory of the
// full path and gives its name. The name holds the process and thread, so
// that writers of one directory never meet; a name left by a writer that
// died is passed over.
HANDLE CreateReplacement(const std::wstring& full, DWORD attributes, std::wstring& replacement) {
  const std::wstring directory = full.substr(0, full.rfind(L'\\') + 1);
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 1000 && file == INVALID_HANDLE_VALUE; ++attempt) {
    std::wostringstream name;
    name << directory << L'~' << std::hex << ::GetCurrentProcessId() << L'-'
         << ::GetCurrentThreadId() << L'-' << attempt << L".tmp";
    replacement = name.str();
    // CREATE_NEW: never someone else's file.
    file = ::CreateFileW(replacement.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes,
                         nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return file;
}

// Puts the written replacement where path is. ReplaceFileW gives it the old
// file's attributes; without an old file it is renamed into place. False
// with the thread's last error; deletable says whether the replacement may
// be deleted then, which is not so once the old file is gone.
bool PutInPlace(const std::wstring& path, const std::wstring& replacement, bool oldFileThere,
                bool& deletable) {
  deletable = true;
  if (oldFileThere) {
    if (::ReplaceFileW(path.c_str(), replacement.c_str(), nullptr, 0, nullptr, nullptr))
      return true;
    const DWORD error = ::GetLastError();
    // Without a backup this error means the old file is gone already and
    // the text lives only in the replacement.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) deletable = false;
    // The old file went meanwhile: the replacement just takes its name.
    else if (error != ERROR_FILE_NOT_FOUND)
      return false;
  }
  return ::MoveFileExW(replacement.c_str(), path.c_str(), 0) != FALSE;
}

}  // namespace

void ReadTxtFileToBuffer(const std::wstring& path, std::wstring& buffer, FileEncoding encoding) {
  if (RejectEmbeddedNul(path))
    FILE_TOOLS_THROW(ThrowSite::ReadPathHoldsNul, FileFailure(path, ERROR_INVALID_PARAMETER));
  // Sharing reading only: a writer cannot change the file under the read.
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) FILE_TOOLS_THROW(ThrowSite::ReadOpen, FileCallFailure(path));

  // The whole file goes through one read call, whose count is 32 bits,
  // into buffers that must hold it.
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.Get(), &size))
    FILE_TOOLS_THROW(ThrowSite::ReadSize, FileCallFailure(path));
  if (size.HighPart != 0 || !FitsOneRead(static_cast<ULONGLONG>(size.QuadPart), encoding))
    FILE_TOOLS_THROW(ThrowSite::ReadTooLarge, FileFailure(path, ERROR_FILE_TOO_LARGE));
  const DWORD byteCount = size.LowPart;
  DWORD bytesRead = 0;

  switch (encoding) {
    case Utf8:
    case Ansi: {
      // A short read leaves zeros behind the data, where the text ends.
      std::string bytes(byteCount, '\0');
      if (!::ReadFile(file.Get(), &bytes[0], byteCount, &bytesRead, nullptr))
        FILE_TOOLS_THROW(ThrowSite::ReadBytes, FileCallFailure(path));
      if (encoding == Utf8) {
        if (!StringTools::Utf8ToWide(bytes, buffer))
          FILE_TOOLS_THROW(ThrowSite::ReadUtf8, EncodingError());
      } else {
        if (!StringTools::AnsiToWide(bytes, buffer))
          FILE_TOOLS_THROW(ThrowSite::ReadAnsi, EncodingError());
      }
      break;
    }
    case Utf16: {
      // Room for every byte, a final odd one in a unit of its own, and at
      // least one zero unit behind them to end the text.
      std::vector<wchar_t> units(byteCount / 2 + 2, L'\0');
      if (!::ReadFile(file.Get(), units.data(), byteCount, &bytesRead, nullptr))
        FILE_TOOLS_THROW(ThrowSite::ReadUtf16, FileCallFailure(path));
      buffer.assign(units.data());
      break;
    }
  }
}

namespace detail {

void WriteTxtFileWith(const std::wstring& path, std::wstring& buffer, FileEncoding encoding,
                      WriteCall write) {
  if (RejectEmbeddedNul(path))
    FILE_TOOLS_THROW(ThrowSite::WritePathHoldsNul, FileFailure(path, ERROR_INVALID_PARAMETER));
  // Encoded first: a text that cannot be encoded leaves the file alone.
  // Conversions stop at the text's first NUL; UTF-16 keeps every unit.
  std::string narrow;
  const void* bytes = narrow.data();
  DWORD byteCount = 0;
  switch (encoding) {
    case Ansi:
      if (!StringTools::WideToAnsi(buffer, narrow))
        FILE_TOOLS_THROW(ThrowSite::WriteAnsi, EncodingError());
      bytes = narrow.data();
      byteCount = static_cast<DWORD>(narrow.size());
      break;
    case Utf8:
      if (!StringTools::WideToUtf8(buffer, narrow))
        FILE_TOOLS_THROW(ThrowSite::WriteUtf8, EncodingError());
      bytes = narrow.data();
      byteCount = static_cast<DWORD>(narrow.size());
      break;
    case Utf16:
      bytes = buffer.data();
      byteCount = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
      break;
    default:
      FILE_TOOLS_THROW(ThrowSite::WriteUnknownEncoding, EncodingError());
  }

  // The old file must be free for writing, as it would have to be to be
  // rewritten in place: a reader's refusal comes here, before anything is
  // written, and so does a read-only file's, also where the system lets
  // its owner open it for writing.
  bool oldFileThere = false;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  {
    FileHandle old(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    oldFileThere = old.IsValid();
    if (!oldFileThere && ::GetLastError() != ERROR_FILE_NOT_FOUND)
      FILE_TOOLS_THROW(ThrowSite::WriteOldFileNotFree, FileCallFailure(path));
    BY_HANDLE_FILE_INFORMATION information;
    if (oldFileThere && ::GetFileInformationByHandle(old.Get(), &information)) {
      if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        FILE_TOOLS_THROW(ThrowSite::WriteOldFileReadOnly, FileFailure(path, ERROR_ACCESS_DENIED));
      // The new file takes them from the start, so that a rename keeps them
      // where ReplaceFileW does not.
      const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
      if (information.dwFileAttributes & kept) attributes = information.dwFileAttributes & kept;
    }
  }

  // The text goes into a new file beside the old one, which stays whole
  // until the new one is complete.
  std::wstring full = path;
  if (!GetFullPath(full)) FILE_TOOLS_THROW(ThrowSite::WriteFullPath, FileCallFailure(path));
  std::wstring replacement;
  FileHandle file(CreateReplacement(full, attributes, replacement));
  if (!file) FILE_TOOLS_THROW(ThrowSite::WriteCreateReplacement, FileCallFailure(path));
  DWORD bytesWritten = 0;
  DWORD error = 0;
  if (!write(file.Get(), bytes, byteCount, &bytesWritten, nullptr))
    error = ::GetLastError();
  else if (bytesWritten != byteCount)
    error = ERROR_WRITE_FAULT;
  file.Reset(INVALID_HANDLE_VALUE);
  if (error != 0) {
    ::DeleteFileW(replacement.c_str());
    FILE_TOOLS_THROW(ThrowSite::WriteReplacement, FileFailure(path, error));
  }

  bool deletable = true;
  if (!PutInPlace(full, replacement, oldFileThere, deletable)) {
    error = ::GetLastError();
    if (deletable) ::DeleteFileW(replacement.c_str());
    FILE_TOOLS_THROW(ThrowSite::WritePutInPlace, FileFailure(path, error));
  }
}

}  // namespace detail

void WriteTxtFileFromBuffer(const std::wstring& path, std::wstring& buffer, FileEncoding encoding) {
  detail::WriteTxtFileWith(path, buffer, encoding, &::WriteFile);
}

}  // namespace FileTools
}  // namespace Tools
