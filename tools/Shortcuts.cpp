#include "tools/Shortcuts.h"

#include "tools/Paths.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

namespace Tools {
namespace SystemTools {

namespace {
template <class Interface>
struct Released {
  Interface* pointer = nullptr;
  ~Released() {
    if (pointer) pointer->Release();
  }
};
}  // namespace

bool CreateShortcut(const std::wstring& shortcutPath, const std::wstring& target,
                    const std::wstring& description) {
  Released<IShellLinkW> link;
  HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&link.pointer));
  if (FAILED(result) || !link.pointer) return false;
  Released<IPersistFile> file;
  result = link.pointer->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.pointer));
  if (FAILED(result) || !file.pointer) return false;

  // Every setter must succeed: a target too long for the link is refused
  // by SetPath, and a link without its target is worse than none.
  if (link.pointer->SetPath(target.c_str()) != S_OK ||
      link.pointer->SetWorkingDirectory(FileTools::GetDirectoryPart(target).c_str()) != S_OK ||
      link.pointer->SetDescription(description.c_str()) != S_OK)
    return false;
  const bool existed = ::GetFileAttributesW(shortcutPath.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (file.pointer->Save(shortcutPath.c_str(), TRUE) == S_OK) return true;
  if (!existed) ::DeleteFileW(shortcutPath.c_str());
  return false;
}

}  // namespace SystemTools
}  // namespace Tools
