#pragma once
// Owners of GDI objects and device contexts: each deletes or releases what
// it holds when it goes, and none can be copied.

#include <windows.h>

#include <boost/noncopyable.hpp>

namespace Wnd {

template <class Handle>
class GdiObject : private boost::noncopyable {
 public:
  explicit GdiObject(Handle object = nullptr) : object_(object) {}
  ~GdiObject() { Reset(); }

  Handle Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset(Handle object = nullptr) {
    if (object_ && object_ != object) ::DeleteObject(object_);
    object_ = object;
  }

 private:
  Handle object_;
};

typedef GdiObject<HFONT> Font;
typedef GdiObject<HBITMAP> Bitmap;
typedef GdiObject<HBRUSH> Brush;

// A memory device context compatible with another one.
class MemoryDC : private boost::noncopyable {
 public:
  explicit MemoryDC(HDC compatible) : dc_(::CreateCompatibleDC(compatible)) {}
  ~MemoryDC() {
    if (dc_) ::DeleteDC(dc_);
  }
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_;
};

// BeginPaint and EndPaint around one WM_PAINT.
class PaintDC : private boost::noncopyable {
 public:
  explicit PaintDC(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  ~PaintDC() { ::EndPaint(window_, &paint_); }
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_;
  HDC dc_;
};

// An object selected into a device context until the scope ends.
class Selection : private boost::noncopyable {
 public:
  Selection(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(object ? ::SelectObject(dc, object) : nullptr) {}
  ~Selection() {
    if (previous_ && previous_ != HGDI_ERROR) ::SelectObject(dc_, previous_);
  }
  bool Selected() const { return previous_ && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace Wnd
