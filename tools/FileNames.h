#pragma once
// Checking and repairing file names, and choosing a free one in a directory.
//
// A name is composed from prefix + root + suffix, then a dot and the
// extension when that is not empty; the extension is given without its dot.
// Repairs replace each defect with a corrective character and keep the
// length, so a repaired name never exceeds 255 characters. Only ChooseName
// and ChooseFullPath touch the file system (existence tests of candidates).
// Every function may be called from any thread.
//
//     ChooseFullPath(L"C:\\Out", L"a", L'-', L"txt");  // C:\Out\a(2).txt if a.txt is taken

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace Tools {
namespace FileTools {

enum NameErrorKind {
  IllegalChar = 1,           // one illegal character; length 1
  TrailingSpacesOrDots = 2,  // the run of spaces and dots that ends the name
  ReservedName = 3,          // the name is a reserved device name (IsReservedDeviceName)
  TooLongName = 4            // the characters beyond the 255th
};

// One defect of a name: its kind, first position and number of characters.
struct CNameError {
  CNameError() : kind(0), position(0), length(0) {}
  CNameError(int kind_, int position_, int length_)
      : kind(kind_), position(position_), length(length_) {}

  int kind;
  int position;
  int length;
};

// Null when a finder found no defect of its kind.
typedef boost::shared_ptr<std::vector<CNameError> > NameErrorList;

// Longest file name Windows accepts.
const std::wstring::size_type MaxFileNameLength = 255;

// True for a copy of the held name that equals the entry, ignoring case.
class ReservedNameMatch {
 public:
  explicit ReservedNameMatch(const std::wstring& name) : name_(name) {}
  bool operator()(const std::wstring& entry) const;

 private:
  std::wstring name_;
};

// False for < > : " / \ | ? * and every code up to 31.
bool IsLegalFileNameChar(wchar_t character);
bool IsNotSpaceOrDot(wchar_t character);
// The system's rule: the part before the first dot, less trailing spaces,
// is CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$ or CONOUT$, in any case,
// the superscript digits 1-3 counting as digits ('con', 'Con .txt',
// 'aux.tar.gz' and 'COM\u00B9' are devices; 'con1' and 'COM0' are not).
bool IsReservedDeviceName(const std::wstring& name);
// 256 characters or more.
bool IsTooLongFileName(const std::wstring& name);

NameErrorList FindIllegalChars(const std::wstring& name);
NameErrorList FindTrailingSpacesAndDots(const std::wstring& name);
// Looks at the last name of a path; the record covers the device name
// itself, where it stands ('CON' of 'CON .txt' at 0, of 'dir\CON.txt' at 4).
NameErrorList FindReservedName(const std::wstring& name);
NameErrorList FindTooLongName(const std::wstring& name);

// Cuts the root so that the result has at most 255 characters, and one
// less rather than split a surrogate pair; throws
// std::out_of_range when the other parts alone are longer than that.
std::wstring ComposeFileName(const std::wstring& prefix, const std::wstring& root,
                             const std::wstring& suffix, const std::wstring& extension);

std::wstring ReplaceIllegalChars(const std::wstring& name, wchar_t corrective);
std::wstring ReplaceTrailingSpacesAndDots(const std::wstring& name, wchar_t corrective);
std::wstring ReplaceReservedName(const std::wstring& name, wchar_t corrective);

// The composed name with every defect repaired. Throws IllegalCorrectiveChar,
// TooLongFileNameDecor (prefix, suffix and ".ext" over 255) or EmptyFileName.
std::wstring FixNameErrors(const std::wstring& root, wchar_t corrective,
                           const std::wstring& extension, const std::wstring& suffix,
                           const std::wstring& prefix);

// The first repaired name, plain or numbered "(2)", "(3)"..., that does not
// exist in the directory; the name alone. Throws what FixNameErrors throws,
// or FileNameVariantsHaveRunOut, or FileSystemError (ERROR_INVALID_PARAMETER,
// PathTag) for a directory that holds a NUL, with the directory attached.
// A NUL in the root or the extension is an illegal character and repaired.
std::wstring ChooseName(const std::wstring& directory, const std::wstring& root, wchar_t corrective,
                        const std::wstring& extension);
// The directory (less one trailing backslash), a backslash and ChooseName.
std::wstring ChooseFullPath(const std::wstring& directory, const std::wstring& root,
                            wchar_t corrective, const std::wstring& extension);

}  // namespace FileTools
}  // namespace Tools
