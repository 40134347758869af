#include "tools/TextFiles.h"

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/FileNames.h"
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
    replacement = detail::ReplacementName(directory, attempt);
    // CREATE_NEW: never someone else's file.
    file = ::CreateFileW(replacement.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes,
                         nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return file;
}

// Puts the written replacement where path is. ReplaceFileW gives it the old
// file's attributes; without an old file it is renamed into place. 0 or
// the error to report; keep says whether the replacement must stay, which
// is so only where ReplaceFileW took the old file away and the replacement
// holds the only text left.
DWORD PutInPlace(const std::wstring& path, const std::wstring& replacement, bool oldFileThere,
                 detail::ReplaceCall replace, detail::RenameCall rename, bool& keep) {
  keep = false;
  if (!oldFileThere) return rename(replacement.c_str(), path.c_str(), 0) ? 0 : ::GetLastError();
  if (replace(path.c_str(), replacement.c_str(), nullptr, 0, nullptr, nullptr)) return 0;
  const DWORD error = ::GetLastError();
  // The old file went meanwhile: the replacement takes its name.
  if (error == ERROR_FILE_NOT_FOUND)
    return rename(replacement.c_str(), path.c_str(), 0) ? 0 : ::GetLastError();
  // ReplaceFileW may have taken the old file away and left the replacement
  // under its own name (without a backup the '_2' error should not come,
  // but it leaves the replacement so too): it takes the name, if it can.
  if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
    return error;
  if (rename(replacement.c_str(), path.c_str(), 0)) return 0;
  keep = !detail::ExistsAt(path);
  return error;
}

// What the system makes of a path without the long prefix: its full form
// (GetFullPathNameW); a device name there is refused. A path behind the
// prefix is taken as given: the system reads it so too, trailing dots and
// spaces included.
void ResolveForWrite(const std::wstring& path, std::wstring& full) {
  full = path;
  if (HasLongPathPrefix(path)) return;
  if (!detail::FullPathOf(full))
    FILE_TOOLS_THROW(ThrowSite::WriteCannotCreate, FileCallFailure(path));
  // The system's full form of a device name is '\\.\NAME'.
  const bool device =
      full.compare(0, 4, L"\\\\.\\") == 0 && full.find(L'\\', 4) == std::wstring::npos;
  if (device || IsReservedDeviceName(GetFileNamePart(full)))
    FILE_TOOLS_THROW(ThrowSite::WriteDeviceName, FileFailure(path, ERROR_BAD_DEVICE));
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
    FILE_TOOLS_THROW(ThrowSite::ReadSize, FileFailure(path, ERROR_FILE_TOO_LARGE));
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

std::wstring ReplacementName(const std::wstring& directory, unsigned attempt) {
  std::wostringstream name;
  name << directory << L'~' << std::hex << ::GetCurrentProcessId() << L'-' << ::GetCurrentThreadId()
       << L'-' << attempt << L".tmp";
  return name.str();
}

void WriteTxtFileWith(const std::wstring& path, std::wstring& buffer, FileEncoding encoding,
                      WriteCall write, ReplaceCall replace, RenameCall rename) {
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

  // A device is never opened, not even to look.
  std::wstring full;
  ResolveForWrite(path, full);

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
      FILE_TOOLS_THROW(ThrowSite::WriteCannotCreate, FileCallFailure(path));
    BY_HANDLE_FILE_INFORMATION information;
    if (oldFileThere && ::GetFileInformationByHandle(old.Get(), &information)) {
      if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        FILE_TOOLS_THROW(ThrowSite::WriteCannotCreate, FileFailure(path, ERROR_ACCESS_DENIED));
      // The new file takes them from the start, so that a rename keeps them
      // where ReplaceFileW does not.
      const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
      if (information.dwFileAttributes & kept) attributes = information.dwFileAttributes & kept;
    }
  }

  // The text goes into a new file beside the old one, which stays whole
  // until the new one is complete.
  std::wstring replacement;
  FileHandle file(CreateReplacement(full, attributes, replacement));
  if (!file) FILE_TOOLS_THROW(ThrowSite::WriteCannotCreate, FileCallFailure(path));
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

  bool keep = false;
  error = PutInPlace(full, replacement, oldFileThere, replace, rename, keep);
  if (error != 0) {
    if (!keep) ::DeleteFileW(replacement.c_str());
    FILE_TOOLS_THROW(ThrowSite::WritePutInPlace, FileFailure(path, error));
  }
}

}  // namespace detail

void WriteTxtFileFromBuffer(const std::wstring& path, std::wstring& buffer, FileEncoding encoding) {
  detail::WriteTxtFileWith(path, buffer, encoding, &::WriteFile);
}

}  // namespace FileTools
}  // namespace Tools
