#pragma once
// Shell shortcuts. COM must be initialised on the calling thread.

#include <string>

namespace Tools {
namespace SystemTools {

// Saves a shortcut to target, working in the target's directory.
bool CreateShortcut(const std::wstring& shortcutPath, const std::wstring& target,
                    const std::wstring& description);

}  // namespace SystemTools
}  // namespace Tools
