#pragma once
// Whole text files in UTF-8, UTF-16 little-endian or the ANSI code page,
// with no byte-order mark written, expected or removed (one at the start of
// a file stays in the text as U+FEFF).
//
// A file is read whole: one open, one size query, one read. A text read
// ends at its first NUL (the first zero byte of an 8-bit file, the first
// zero unit of a UTF-16 file).
//
// A file is written whole, with one write:
// - The text goes into a new file beside the target, in the same folder
//   (which must be writable): '~<process>-<thread>-<n>.tmp', n counting up
//   past names that exist already. While the write runs, that file is there.
// - Then the new file takes the old one's place (ReplaceFileW, so it keeps
//   the old file's attributes; a rename when there was none, or when the old
//   one went meanwhile).
// - A write that fails, a text that cannot be encoded, or a new file that
//   cannot take the old one's place leaves the old file as it was and no
//   other file behind. One case keeps the new file: ReplaceFileW took the
//   old file away and could not move the new one in
//   (ERROR_UNABLE_TO_MOVE_REPLACEMENT), and the rename failed too; the text
//   then stays in the temporary file, and the error is thrown.
//
// The path goes to CreateFileW as given, without a long-path prefix; one
// that holds a NUL is refused (FileSystemError with ERROR_INVALID_PARAMETER).
// A path behind the long prefix is used exactly as given, trailing dots and
// spaces included; a path without it whose name is a device name
// ('D:\w\nul.txt') is refused before anything is opened (ERROR_BAD_DEVICE).
// The file is opened sharing reading only, so a write fails while the file
// is open in a read, and a read fails while it is open for writing
// (FileSystemError with the sharing-violation error); a read-only file is
// not replaced. No state is kept: both calls may run on any number of
// threads at once.
//
// Failures throw the errors of tools/FileToolsErrors.h: FileSystemError
// (OSErrorCodeTag, PathTag) when a file call fails, EncodingError (no
// details) when a conversion does or the encoding is none of the three; a
// file too large for one read, or for the strings that would hold it,
// fails with ERROR_FILE_TOO_LARGE, a short write with
// ERROR_WRITE_FAULT. A failed read leaves the buffer as it was.

#include <windows.h>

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
// a terminator. The buffer is not changed.
void WriteTxtFileFromBuffer(const std::wstring& path, std::wstring& buffer, FileEncoding encoding);

namespace detail {
// WriteTxtFileFromBuffer with the write, replace and rename calls handed in.
typedef BOOL(WINAPI* WriteCall)(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written,
                                LPOVERLAPPED overlapped);
typedef BOOL(WINAPI* ReplaceCall)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup,
                                  DWORD flags, LPVOID exclude, LPVOID reserved);
typedef BOOL(WINAPI* RenameCall)(LPCWSTR source, LPCWSTR destination, DWORD flags);
void WriteTxtFileWith(const std::wstring& path, std::wstring& buffer, FileEncoding encoding,
                      WriteCall write, ReplaceCall replace = &::ReplaceFileW,
                      RenameCall rename = &::MoveFileExW);
// The temporary file of a write's attempt n in the directory (which ends
// with a backslash) on the calling thread.
std::wstring ReplacementName(const std::wstring& directory, unsigned attempt);
}  // namespace detail

}  // namespace FileTools
}  // namespace Tools
