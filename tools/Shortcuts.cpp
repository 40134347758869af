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

  link.pointer->SetPath(target.c_str());
  result = link.pointer->SetWorkingDirectory(FileTools::GetDirectoryPart(target).c_str());
  if (SUCCEEDED(result)) {
    link.pointer->SetDescription(description.c_str());
    result = file.pointer->Save(shortcutPath.c_str(), TRUE);
  }
  return result == S_OK;
}

}  // namespace SystemTools
}  // namespace Tools
