#include "installer/skin/SkinModule.h"

#include "installer/window/Resources.h"

#include <atomic>

namespace {
std::atomic<HMODULE> skinModule(nullptr);
}  // namespace

void SetSkinModule(HMODULE module) { skinModule.store(module); }

HMODULE GetSkinModule() { return skinModule.load(); }

bool LoadSkinBitmap(Wnd::Bitmap& holder, WORD id) {
  holder.Reset(Wnd::LoadResourceBitmap(GetSkinModule(), id));
  return static_cast<bool>(holder);
}
