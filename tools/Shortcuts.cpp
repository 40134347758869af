#include "tools/Shortcuts.h"

#include "tools/Paths.h"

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

namespace detail {

bool SaveShortcut(IShellLinkW& link, IPersistFile& file, const std::wstring& shortcutPath,
                  const std::wstring& target, const std::wstring& description) {
  // Every setter must succeed: a target too long for the link is refused
  // by SetPath, and a link without its target is worse than none.
  if (link.SetPath(target.c_str()) != S_OK ||
      link.SetWorkingDirectory(FileTools::GetDirectoryPart(target).c_str()) != S_OK ||
      link.SetDescription(description.c_str()) != S_OK)
    return false;
  const bool existed = ::GetFileAttributesW(shortcutPath.c_str()) != INVALID_FILE_ATTRIBUTES;
  // Only S_OK is a saved link; a save that failed may have begun the file.
  if (file.Save(shortcutPath.c_str(), TRUE) == S_OK) return true;
  if (!existed) ::DeleteFileW(shortcutPath.c_str());
  return false;
}

}  // namespace detail

bool CreateShortcut(const std::wstring& shortcutPath, const std::wstring& target,
                    const std::wstring& description) {
  if (FileTools::RejectEmbeddedNul(shortcutPath) || FileTools::RejectEmbeddedNul(target))
    return false;
  Released<IShellLinkW> link;
  HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&link.pointer));
  if (FAILED(result) || !link.pointer) return false;
  Released<IPersistFile> file;
  result = link.pointer->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.pointer));
  if (FAILED(result) || !file.pointer) return false;
  return detail::SaveShortcut(*link.pointer, *file.pointer, shortcutPath, target, description);
}

}  // namespace SystemTools
}  // namespace Tools
