#pragma once
// Shell shortcuts. COM must be initialised on the calling thread.

#include <string>

namespace Tools {
namespace SystemTools {

// Saves a shortcut to target, working in the target's directory. True only
// when every part was taken and the file saved; no new file is left behind
// on failure.
bool CreateShortcut(const std::wstring& shortcutPath, const std::wstring& target,
                    const std::wstring& description);

}  // namespace SystemTools
}  // namespace Tools
