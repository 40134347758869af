#pragma once
// Whole text files in UTF-8, UTF-16 little-endian or the ANSI code page,
// with no byte-order mark written, expected or removed (one at the start of
// a file stays in the text as U+FEFF).
//
// A file is read or written whole: one open, one size query, one read or
// one write. A text read ends at its first NUL (the first zero byte of an
// 8-bit file, the first zero unit of a UTF-16 file). The path goes to
// CreateFileW as given, without a long-path prefix. The file is opened
// sharing reading only, so a write fails while the file is open in either
// call, and a read fails while it is open for writing (FileSystemError with
// the sharing-violation error). No state is kept: both calls may run on any
// number of threads at once.
//
// Failures throw the errors of tools/FileToolsErrors.h: FileSystemError
// (OSErrorCodeTag, PathTag) when a file call fails, EncodingError (no
// details) when a conversion does; a file too large for one read fails with
// ERROR_FILE_TOO_LARGE, a short write with ERROR_WRITE_FAULT. A failed read
// leaves the buffer as it was. The text is encoded before the file is
// opened, so a text that cannot be encoded leaves the file untouched; a
// failed write call leaves it behind, empty or partly written.

#include <string>

namespace Tools {
namespace FileTools {

enum FileEncoding {
  Utf8 = 0,   // code page 65001
  Utf16 = 1,  // the text's 16-bit units as stored in memory, low byte first
  Ansi = 2    // the system's ANSI code page
};

// Any other encoding value reads nothing and leaves the buffer unchanged.
void ReadTxtFileToBuffer(const std::wstring& path, std::wstring& buffer, FileEncoding encoding);

// Replaces the file with the encoded text. Utf16 writes every unit, zero
// units included; Utf8 and Ansi write the text up to its first NUL, without
// a terminator; any other encoding value leaves the file empty. The buffer
// is not changed.
void WriteTxtFileFromBuffer(const std::wstring& path, std::wstring& buffer, FileEncoding encoding);

}  // namespace FileTools
}  // namespace Tools
