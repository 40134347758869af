#include "tools/Handles.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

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
  { Tools::RegKeyHandle owner(key); EXPECT_TRUE(owner); }
  // A bogus value: the close fails and nothing is reported.
  { Tools::ProcessHandle bogus(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7ffc))); }
  SUCCEED();
}

}  // namespace
