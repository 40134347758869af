#pragma once
// Shell shortcuts. COM must be initialised on the calling thread.

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

namespace Tools {
namespace SystemTools {

// Saves a shortcut to target, working in the target's directory. True only
// when every part was taken and the file saved; no new file is left behind
// on failure. A path that holds a NUL is refused (false,
// ERROR_INVALID_PARAMETER) before anything is made.
bool CreateShortcut(const std::wstring& shortcutPath, const std::wstring& target,
                    const std::wstring& description);

namespace detail {
// CreateShortcut once the shell link and its file interface are made.
bool SaveShortcut(IShellLinkW& link, IPersistFile& file, const std::wstring& shortcutPath,
                  const std::wstring& target, const std::wstring& description);
}  // namespace detail

}  // namespace SystemTools
}  // namespace Tools
