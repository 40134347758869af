#pragma once
// Owners of Win32 handles. The raw handle value is stored as the smart
// pointer's pointer, and the pointer's deleter closes it through the handle
// policy: a sole owner is one pointer wide and allocates nothing, a shared
// owner allocates only the reference count. The raw value 0 is an empty
// owner in every instance and is never closed. An owner has no lock: one
// thread at a time, though shared copies may be released on any thread.

#include <windows.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace QRV {
namespace HTL {

// HandleT: the handle type; Invalid: the bits of the value that stands for
// no handle; CloseFn and Close: the close function; Checker: given the
// close result; Acquire: names how such handles are obtained (never used).
template <class HandleT, std::intptr_t Invalid, class CloseFn, CloseFn Close_, class Checker,
          class Acquire>
struct HandlePolicy {
  typedef HandleT HandleType;
  typedef Acquire AcquirePolicy;

  static HandleT InvalidValue() { return (HandleT)Invalid; }
  static bool IsValid(HandleT handle) { return handle != InvalidValue(); }
  static void Close(HandleT handle) { Checker()(Close_(handle)); }
  static void CloseIfValid(HandleT handle) {
    if (IsValid(handle)) Close(handle);
  }
};

namespace Default {
struct CreatePolicy {};
}  // namespace Default

namespace Detail {
namespace Fast {

struct Sole {};
struct Shared {};

template <class Policy>
struct HoldPolicy {
  typedef typename Policy::HandleType HandleType;
  class Holder;  // never defined: the pointer is the handle

  static Holder* ToHolder(HandleType handle) { return reinterpret_cast<Holder*>(handle); }
  static HandleType ToHandle(Holder* holder) { return reinterpret_cast<HandleType>(holder); }

  struct Deleter {
    void operator()(Holder* holder) const {
      if (holder) Policy::CloseIfValid(ToHandle(holder));
    }
  };
};

template <class Hold, class Ownership>
struct Pointer;
template <class Hold>
struct Pointer<Hold, Sole> {
  typedef std::unique_ptr<typename Hold::Holder, typename Hold::Deleter> Type;
  static Type Make(typename Hold::Holder* holder) { return Type(holder); }
};
template <class Hold>
struct Pointer<Hold, Shared> {
  typedef boost::shared_ptr<typename Hold::Holder> Type;
  // A failed allocation of the count closes the handle before it propagates.
  static Type Make(typename Hold::Holder* holder) { return Type(holder, typename Hold::Deleter()); }
};

}  // namespace Fast
}  // namespace Detail

template <class Policy, class Ownership>
class Handle {
  typedef Detail::Fast::HoldPolicy<Policy> Hold;
  typedef Detail::Fast::Pointer<Hold, Ownership> Pointer;

 public:
  typedef typename Policy::HandleType HandleType;

  explicit Handle(HandleType handle) : holder_(Pointer::Make(Hold::ToHolder(handle))) {}

  HandleType Get() const {
    return holder_ ? Hold::ToHandle(holder_.get()) : Policy::InvalidValue();
  }
  bool IsValid() const { return holder_ && Policy::IsValid(Hold::ToHandle(holder_.get())); }
  explicit operator bool() const { return IsValid(); }

  // Takes the new value first, then closes the previous one.
  void Reset(HandleType handle) {
    if (handle == Get()) return;
    typename Pointer::Type previous = Pointer::Make(Hold::ToHolder(handle));
    holder_.swap(previous);
  }

 private:
  typename Pointer::Type holder_;
};

}  // namespace HTL
}  // namespace QRV
