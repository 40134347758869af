#include "tools/WMVersionExtractor.h"

#include "tools/SystemError.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wmp.h>

// COM reference counting for boost::intrusive_ptr, found through the
// interface's base IUnknown.
inline void intrusive_ptr_add_ref(IUnknown* object) { object->AddRef(); }
inline void intrusive_ptr_release(IUnknown* object) { object->Release(); }

namespace Tools {
namespace SystemTools {

namespace {

// The player object, and IWMPPlayer: it extends IWMPCore, so the pointer
// it gives serves as one.
const CLSID playerClass = {
    0x6bf52a52, 0x394a, 0x11d3, {0xb1, 0x53, 0x00, 0xc0, 0x4f, 0x79, 0xfa, 0xa6}};
const IID playerInterface = {
    0x6bf52a4f, 0x394a, 0x11d3, {0xb1, 0x53, 0x00, 0xc0, 0x4f, 0x79, 0xfa, 0xa6}};

static_assert(CLSCTX_ALL == 0x17, "in-process server and handler, local and remote server");

}  // namespace

WMVersionExtractor::WMVersionExtractor() {
  IWMPPlayer* player = nullptr;
  const HRESULT result = ::CoCreateInstance(playerClass, nullptr, CLSCTX_ALL, playerInterface,
                                            reinterpret_cast<void**>(&player));
  if (FAILED(result))
    TOOLS_THROW_AT("SystemTools", __LINE__, SystemError() << ErrorTag(static_cast<long>(result)));
  // Adopt the reference CoCreateInstance gave.
  core_.reset(player, false);
}

WMVersionExtractor::~WMVersionExtractor() {}

std::wstring WMVersionExtractor::GetVersion() const {
  const boost::intrusive_ptr<IWMPCore> core(core_);
  BSTR version = nullptr;
  // A failed call leaves the text null, which reads as empty.
  core->get_versionInfo(&version);
  const std::wstring result(version ? version : L"", ::SysStringLen(version));
  ::SysFreeString(version);
  return result;
}

std::wstring GetWindowsMediaPlayerVersion() { return WMVersionExtractor().GetVersion(); }

}  // namespace SystemTools
}  // namespace Tools
