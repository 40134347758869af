#pragma once
// Track files of an audio CD: each track shows up as a small file with the
// extension "cda" whose content is a 44-byte RIFF header.
//
// The header is read into one buffer shared by the whole process and not
// locked: calls of ReadCdaHeader and the two Get functions must not overlap,
// and a caller reads what it needs before the next call. Failures give null,
// 0 or false, also for a path that holds a NUL; nothing is thrown.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tools {
namespace FileTools {

// Little-endian, naturally aligned; only the three tags, the track number
// and the length's seconds and minutes are looked at.
struct CdaHeader {
  char riff[4];  // "RIFF"
  std::uint32_t riffSize;
  char cdda[4];  // "CDDA"
  char fmt[4];   // "fmt "
  std::uint32_t fmtSize;
  std::uint16_t format;
  std::int16_t trackNumber;
  std::uint32_t serial;
  std::uint32_t firstSector;
  std::uint32_t sectors;
  std::uint8_t start[4];
  std::uint8_t lengthFrames;
  std::int8_t lengthSeconds;
  std::int8_t lengthMinutes;
  std::uint8_t lengthReserved;
};
static_assert(sizeof(CdaHeader) == 44, "CdaHeader must be 44 bytes");
static_assert(offsetof(CdaHeader, trackNumber) == 22, "track number at 22");
static_assert(offsetof(CdaHeader, lengthSeconds) == 41, "seconds at 41");
static_assert(offsetof(CdaHeader, lengthMinutes) == 42, "minutes at 42");

// The process-wide header buffer, or null when the file is not a readable
// track file on a CD-ROM drive. Every call that gets as far as reading
// overwrites the buffer, also when it then fails.
const CdaHeader* ReadCdaHeader(const std::wstring& path);
// 0 when ReadCdaHeader gives null.
int GetCdaTrackNumber(const std::wstring& path);
// minutes * 60 + seconds; 0 when ReadCdaHeader gives null.
int GetCdaTrackLength(const std::wstring& path);
// The first entry that a listing of the directory returns has the extension
// "cda", in any case.
bool IsAudioCdDirectory(const std::wstring& directory);

namespace detail {
// ReadCdaHeader without the drive-type check.
const CdaHeader* ReadCdaHeaderFile(const std::wstring& path);
int TrackNumber(const CdaHeader& header);
int TrackLengthSeconds(const CdaHeader& header);
}  // namespace detail

}  // namespace FileTools
}  // namespace Tools
