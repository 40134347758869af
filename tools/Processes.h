#pragma once
// Starting programs (elevated, or at a chosen integrity level), finding and
// ending processes by name or id, naming a token's user and splitting a
// command line. Nothing here throws but std::bad_alloc or keeps state.
// A program, name, argument, directory or command line that holds a NUL is
// refused before any system call, with ERROR_INVALID_PARAMETER: the system
// would read it only up to there and start, or find, another program. The
// refusal is the call's failure: nothing started, false, no ids, no
// arguments.

#include "tools/HandleTypes.h"

#include <string>
#include <vector>

namespace Tools {
namespace SystemTools {

// Any value but Medium and High means Low.
enum IntegrityLevel { IntegrityLow = 0, IntegrityMedium = 1, IntegrityHigh = 2 };

// RID of the mandatory-label SID: 0x1000, 0x2000 or 0x3000.
unsigned long IntegrityLevelRid(IntegrityLevel level);

// String form of the token user's SID; empty on failure.
std::wstring GetTokenUserSid(const ProcessHandle& token);

// Shell start with the verb "runas", hidden; failures are not reported.
void RunElevated(const std::wstring& program, const std::wstring& parameters, bool wait);

// From Vista on the program runs under a normal-user token labelled with
// the level; before, as a plain child. The program path is quoted on the
// command line; a path holding a double quote inside is refused. An empty
// working directory means the caller's.
bool CreateProcessWithIntegrity(const std::wstring& program, IntegrityLevel level,
                                const std::wstring& arguments, bool wait, bool hide,
                                const std::wstring& workingDirectory);

// Ids of running processes whose executable name equals either name, in
// any case, in snapshot order.
void FindProcessesByName(const std::wstring& first, const std::wstring& second,
                         std::vector<unsigned long>& ids);
// Ends the process with exit code 0; id 0 does nothing.
void TerminateProcessById(unsigned long id);

// Only blanks separate; backslashes count only before a double quote.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

namespace detail {
// The program path, its outer quotes removed, in double quotes, a blank,
// then the arguments. Empty when the path holds a quote inside.
std::wstring QuotedCommandLine(const std::wstring& program, const std::wstring& arguments);
// Whether a snapshot's executable name (a path is cut at its last
// backslash) equals either name.
bool ExeNameMatches(const std::wstring& exeFile, const std::wstring& first,
                    const std::wstring& second);
}  // namespace detail

}  // namespace SystemTools
}  // namespace Tools
