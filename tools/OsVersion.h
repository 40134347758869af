#pragma once
// Which Windows the process runs on and how. "Reported" is what
// GetVersionExW tells the process (a compatibility mode changes it),
// "real" is what VerifyVersionInfoW confirms. Calls of later systems are
// looked up at run time. Nothing here throws or keeps state: a failed
// system call gives false or an empty string.

#include <string>

namespace Tools {
namespace SystemTools {

// The reported version is major.minor, or with orLater at least that.
bool IsOSVersion(unsigned long major, unsigned long minor, bool orLater);
bool IsVistaOrLater();
bool IsWindows7();

bool IsRealOSVersionAtLeast(unsigned long major, unsigned long minor);
bool IsRealVistaOrLater();
bool IsRealWindows7OrLater();
// The reported and the real version disagree at 6.0 or at 6.1.
bool IsCompatibilityMode();

// A 32-bit process on a 64-bit system.
bool IsWow64();
// GetProductInfo's type for 6.0 SP 0.0; false on systems without it.
bool GetProductType(unsigned long& productType);

// "major.minor.build", on 6.0 and later followed by a blank and the
// edition, then " (Compatibility mode)" when in one.
std::wstring GetOSVersionString();
// "major.minor" of the service pack, "0.0" for none.
std::wstring GetServicePackVersion();

bool IsCurrentThreadGui();

namespace detail {

// The pieces of the queries above that do not ask the system.
bool VersionMatches(unsigned long reportedMajor, unsigned long reportedMinor, unsigned long major,
                    unsigned long minor, bool orLater);
// Empty for a type without an edition name.
std::wstring EditionName(unsigned long productType);
// The whole version text; productType is null when no type was looked
// up (before 6.0) or none is known.
std::wstring FormatOSVersion(unsigned long major, unsigned long minor, unsigned long build,
                             const unsigned long* productType, bool compatibilityMode);

}  // namespace detail

}  // namespace SystemTools
}  // namespace Tools
