#include "tools/HandleTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// A close function that records what it closes, and what the owner being
// watched held at that moment.
std::vector<std::intptr_t> closed;
std::vector<std::intptr_t> heldWhileClosing;
const void* watched = nullptr;
std::intptr_t (*watchedGet)(const void*) = nullptr;

BOOL RecordClose(HANDLE handle) {
  closed.push_back(reinterpret_cast<std::intptr_t>(handle));
  heldWhileClosing.push_back(watched ? watchedGet(watched) : 0);
  return FALSE;  // a failing close, which must go unreported
}
typedef BOOL (*CloseFn)(HANDLE);
typedef QRV::HTL::HandlePolicy<HANDLE, -1, CloseFn, &RecordClose, Tools::CloseHandleChecker,
                               QRV::HTL::Default::CreatePolicy>
    MinusOneInvalid;
typedef QRV::HTL::HandlePolicy<HANDLE, 0, CloseFn, &RecordClose, Tools::CloseHandleChecker,
                               QRV::HTL::Default::CreatePolicy>
    ZeroInvalid;

template <class Owner>
std::intptr_t GetOf(const void* owner) {
  return reinterpret_cast<std::intptr_t>(static_cast<const Owner*>(owner)->Get());
}

struct Expected {
  std::intptr_t get;
  bool valid;
  std::size_t closes;
};

template <class Owner>
void CheckRawValue(std::intptr_t raw, const Expected& expected, const char* name) {
  closed.clear();
  {
    Owner owner(reinterpret_cast<HANDLE>(raw));
    EXPECT_EQ(expected.get, reinterpret_cast<std::intptr_t>(owner.Get())) << name << " " << raw;
    EXPECT_EQ(expected.valid, static_cast<bool>(owner)) << name << " " << raw;
    EXPECT_EQ(expected.valid, owner.IsValid()) << name << " " << raw;
  }
  EXPECT_EQ(expected.closes, closed.size()) << name << " " << raw;
  if (expected.closes == 1) {
    EXPECT_EQ(raw, closed[0]) << name;
  }
}

TEST(HandleHolders, BehaviourByRawValue) {
  typedef QRV::HTL::Handle<MinusOneInvalid, QRV::HTL::Detail::Fast::Sole> SoleMinusOne;
  typedef QRV::HTL::Handle<MinusOneInvalid, QRV::HTL::Detail::Fast::Shared> SharedMinusOne;
  typedef QRV::HTL::Handle<ZeroInvalid, QRV::HTL::Detail::Fast::Sole> SoleZero;
  typedef QRV::HTL::Handle<ZeroInvalid, QRV::HTL::Detail::Fast::Shared> SharedZero;
  const struct {
    std::intptr_t raw;
    Expected minusOne;  // policies whose invalid value is -1
    Expected zero;      // policies whose invalid value is 0
  } cases[] = {
      {0, {-1, false, 0}, {0, false, 0}},  // 0 is the empty owner everywhere
      {-1, {-1, false, 0}, {-1, true, 1}},
      {0x1234, {0x1234, true, 1}, {0x1234, true, 1}},
  };
  for (const auto& c : cases) {
    CheckRawValue<SoleMinusOne>(c.raw, c.minusOne, "sole, invalid -1");
    CheckRawValue<SharedMinusOne>(c.raw, c.minusOne, "shared, invalid -1");
    CheckRawValue<SoleZero>(c.raw, c.zero, "sole, invalid 0");
    CheckRawValue<SharedZero>(c.raw, c.zero, "shared, invalid 0");
  }
}

TEST(HandleHolders, ResetTakesTheNewValueBeforeClosingTheOld) {
  typedef QRV::HTL::Handle<MinusOneInvalid, QRV::HTL::Detail::Fast::Sole> Owner;
  const HANDLE first = reinterpret_cast<HANDLE>(0x10);
  const HANDLE second = reinterpret_cast<HANDLE>(0x20);
  closed.clear();
  heldWhileClosing.clear();
  {
    Owner owner(first);
    watched = &owner;
    watchedGet = &GetOf<Owner>;
    owner.Reset(first);
    EXPECT_TRUE(closed.empty());
    owner.Reset(second);
    ASSERT_EQ(1u, closed.size());
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(first), closed[0]);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(second), heldWhileClosing[0])
        << "took the new value first";
    watched = nullptr;
  }
  EXPECT_EQ(2u, closed.size());
}

// A real kernel handle whose closing can be observed.
HANDLE NewEvent() { return ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
}

TEST(HandleHolders, EmptyAndInvalidValues) {
  {
    Tools::FileHandle invalid(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(invalid);
    EXPECT_EQ(INVALID_HANDLE_VALUE, invalid.Get());
    Tools::FileHandle zero(nullptr);
    EXPECT_FALSE(zero);
    EXPECT_EQ(INVALID_HANDLE_VALUE, zero.Get());  // 0 is the empty owner
    Tools::ProcessHandle process(nullptr);
    EXPECT_FALSE(process);
    EXPECT_EQ(nullptr, process.Get());
  }
  static_assert(sizeof(Tools::FileHandle) == sizeof(void*), "a sole owner is one pointer");
}

TEST(HandleHolders, SoleOwnerClosesOnceAndResetTakesBeforeClosing) {
  HANDLE first = NewEvent();
  HANDLE second = NewEvent();
  {
    Tools::FileHandle owner(first);
    EXPECT_TRUE(owner);
    owner.Reset(first);
    EXPECT_TRUE(IsOpen(first)) << "reset to the same value closes nothing";
    owner.Reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_EQ(second, owner.Get());
    owner.Reset(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(IsOpen(second));
    EXPECT_FALSE(owner);
    owner.Reset(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(owner);
  }
  HANDLE third = NewEvent();
  { Tools::ProcessHandle owner(third); }
  EXPECT_FALSE(IsOpen(third));
}

TEST(HandleHolders, LastSharedOwnerCloses) {
  HANDLE event = NewEvent();
  Tools::SharedFileHandle* first = new Tools::SharedFileHandle(event);
  Tools::SharedFileHandle second(*first);
  delete first;
  EXPECT_TRUE(IsOpen(event));
  EXPECT_EQ(event, second.Get());
  {
    Tools::SharedFileHandle moved(std::move(second));
    EXPECT_TRUE(IsOpen(event));
  }
  EXPECT_FALSE(IsOpen(event));
}

TEST(HandleHolders, RegistryKeyAndFailedCloseAreSilent) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key));
  DWORD subkeys = 0;
  ASSERT_EQ(ERROR_SUCCESS,
            ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr));
  {
    Tools::RegKeyHandle owner(key);
    EXPECT_TRUE(owner);
  }
  // The holder closed the key: it no longer answers.
  EXPECT_EQ(ERROR_INVALID_HANDLE,
            ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr));
  // A bogus value: the close fails and nothing is reported.
  { Tools::ProcessHandle bogus(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7ffc))); }
}

}  // namespace
