#pragma once
// The exceptions of Tools::FileTools and the details they carry.
//
// The class says what went wrong; the details travel as error_info values
// of Tools::FileTools::ErrorInfo. Every base below is virtual, so an object
// holds one Error, one BaseException, one std::exception and one
// boost::exception however many paths lead there, and a handler for any of
// them catches it without ambiguity. None sets a message: what() is the
// standard default text. A detail that a throw did not attach reads back
// from boost::get_error_info as null.
//
//     FILE_TOOLS_THROW(ThrowSite::ReadOpen, FileSystemError()
//                              << ErrorInfo::MakeOSErrorCode(::GetLastError())
//                              << ErrorInfo::PathTag(path));

#include <string>

#include <boost/system/error_code.hpp>

#include "tools/BaseException.h"

namespace Tools {
namespace FileTools {

// Root of the file-tools errors.
class Error : public virtual BaseException {};
// An operating-system call failed; only its subclasses are thrown.
class OSError : public virtual Error {};
// A file cannot be opened, sized, read or written.
class FileSystemError : public virtual OSError {};
// CopyFileInto cannot prepare the target directory or copy the file.
class FileCopyingError : public virtual FileSystemError {};
// The corrective character is not allowed in file names, or is a space or a dot.
class IllegalCorrectiveChar : public virtual Error {};
// Prefix, suffix, dot and extension together exceed 255 characters.
class TooLongFileNameDecor : public virtual Error {};
// Root, prefix, suffix and extension are all empty.
class EmptyFileName : public virtual Error {};
// No free numbered variant of a file name could be formed.
class FileNameVariantsHaveRunOut : public virtual Error {};
// A text cannot be converted to or from the file's code page.
class EncodingError : public virtual Error {};

namespace ErrorInfo {

namespace detail {
struct OSErrorCode;
struct Path;
struct DestinationDirectory;
struct DestinationFileName;
struct IllegalFileNameChar;
struct FileNamePrefix;
struct FileNameRoot;
struct FileNameSuffix;
struct FileNameExt;
}  // namespace detail

// The Win32 error number of the failing call, in the system category.
typedef boost::error_info<detail::OSErrorCode, boost::system::error_code> OSErrorCodeTag;
// The path of the file worked on; for a copy, the source path.
typedef boost::error_info<detail::Path, std::wstring> PathTag;
// The target directory, exactly as the caller gave it.
typedef boost::error_info<detail::DestinationDirectory, std::wstring> DestinationDirectoryTag;
// The file-name part of a copy's target.
typedef boost::error_info<detail::DestinationFileName, std::wstring> DestinationFileNameTag;
// The rejected corrective character.
typedef boost::error_info<detail::IllegalFileNameChar, wchar_t> IllegalFileNameCharTag;
// The parts of a file name being formed.
typedef boost::error_info<detail::FileNamePrefix, std::wstring> FileNamePrefixTag;
typedef boost::error_info<detail::FileNameRoot, std::wstring> FileNameRootTag;
typedef boost::error_info<detail::FileNameSuffix, std::wstring> FileNameSuffixTag;
typedef boost::error_info<detail::FileNameExt, std::wstring> FileNameExtTag;

// The error code of a Win32 error number (a DWORD, as GetLastError gives it).
inline OSErrorCodeTag MakeOSErrorCode(unsigned long win32Error) {
  return OSErrorCodeTag(
      boost::system::error_code(static_cast<int>(win32Error), boost::system::system_category()));
}

}  // namespace ErrorInfo

// Where an error was thrown: the "line" of its location, whose file is
// "FileTools". A number stands for one failure as the caller sees it, the
// same however the sources are edited or split: steps that fail the same
// way for the caller share it (a file that cannot be created is 1731, a size
// that cannot be had or does not fit is 1663, whatever the step), and a new
// kind of failure takes a number that no other uses.
namespace ThrowSite {
// CopyFileInto: the target directory is refused or cannot be made; the copy.
const int CopyTargetDirectory = 593;
const int CopyFailed = 630;
// FixNameErrors: corrective character, decoration length, empty name.
const int CorrectiveCharRefused = 1493;
const int NameDecorTooLong = 1514;
const int NameEmpty = 1523;
// ChooseName: the directory holds a NUL; a numbered variant grows too
// long; the numbers run out.
const int ChooseNameDirectoryHoldsNul = 1545;
const int NameVariantsTooLong = 1577;
const int NameVariantsRunOut = 1588;
// ReadTxtFileToBuffer: the path, the open, the size (its query fails or
// it does not fit one read), the read, the decoding of each encoding.
const int ReadPathHoldsNul = 1650;
const int ReadOpen = 1651;
const int ReadSize = 1663;
const int ReadBytes = 1675;
const int ReadUtf8 = 1684;
const int ReadAnsi = 1692;
const int ReadUtf16 = 1701;
// WriteTxtFileFromBuffer: the path; the encoding; a device name; the file
// cannot be created (its full form, the old file not free or read-only,
// the new file's creation); the new file's write; and putting it in the
// old one's place.
const int WritePathHoldsNul = 1730;
const int WriteAnsi = 1740;
const int WriteUtf8 = 1745;
const int WriteUnknownEncoding = 1750;
const int WriteDeviceName = 1761;
const int WriteCannotCreate = 1731;
const int WriteReplacement = 1772;
const int WritePutInPlace = 1780;
}  // namespace ThrowSite

}  // namespace FileTools
}  // namespace Tools

// Throws a file-tools error from the throwing function, with the source
// file "FileTools" and the step's number (a ThrowSite constant, never
// __LINE__) as its location.
#define FILE_TOOLS_THROW(line, error) TOOLS_THROW_AT("FileTools", (line), error)
