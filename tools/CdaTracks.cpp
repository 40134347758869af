#include "tools/CdaTracks.h"

#include "tools/HandleTypes.h"
#include "tools/Paths.h"
#include "tools/StringTools.h"

#include <windows.h>

#include <cstring>

namespace Tools {
namespace FileTools {

namespace {

CdaHeader sharedHeader;

const CdaHeader* ReadHeaderAt(const std::wstring& path) {
  // Others may hold the track open for reading or writing; the path goes
  // to the system as it is, without the long prefix.
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                NULL, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, NULL));
  if (!file) return NULL;
  // Only the low 32 bits: a track file is tiny.
  const DWORD size = ::GetFileSize(file.Get(), NULL);
  if (size < sizeof(CdaHeader)) return NULL;
  if (::SetFilePointer(file.Get(), 0, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return NULL;
  DWORD read = 0;
  if (!::ReadFile(file.Get(), &sharedHeader, sizeof(sharedHeader), &read, NULL) ||
      read < sizeof(sharedHeader))
    return NULL;
  if (std::memcmp(sharedHeader.riff, "RIFF", 4) != 0 ||
      std::memcmp(sharedHeader.cdda, "CDDA", 4) != 0 ||
      std::memcmp(sharedHeader.fmt, "fmt ", 4) != 0)
    return NULL;
  return &sharedHeader;
}

}  // namespace

namespace detail {

const CdaHeader* ReadCdaHeaderFile(const std::wstring& path) {
  if (RejectEmbeddedNul(path)) return NULL;
  return ReadHeaderAt(path);
}

int TrackNumber(const CdaHeader& header) { return header.trackNumber; }

int TrackLengthSeconds(const CdaHeader& header) {
  return header.lengthMinutes * 60 + header.lengthSeconds;
}

}  // namespace detail

const CdaHeader* ReadCdaHeader(const std::wstring& path) {
  // A path holding a NUL has no drive type.
  if (GetPathDriveType(path) != DRIVE_CDROM) return NULL;
  return ReadHeaderAt(path);
}

int GetCdaTrackNumber(const std::wstring& path) {
  const CdaHeader* found = ReadCdaHeader(path);
  return found ? detail::TrackNumber(*found) : 0;
}

int GetCdaTrackLength(const std::wstring& path) {
  const CdaHeader* found = ReadCdaHeader(path);
  return found ? detail::TrackLengthSeconds(*found) : 0;
}

bool IsAudioCdDirectory(const std::wstring& directory) {
  if (RejectEmbeddedNul(directory)) return false;
  WIN32_FIND_DATAW entry;
  FindHandle listing(::FindFirstFileW(JoinPath(directory, L"\\*.*").c_str(), &entry));
  if (!listing) return false;
  return StringTools::CompareNoCase(GetFileExtension(entry.cFileName), L"cda") == 0;
}

}  // namespace FileTools
}  // namespace Tools
