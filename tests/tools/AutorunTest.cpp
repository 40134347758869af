#include "tools/Autorun.h"

#include "tools/Folders.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tools::SystemTools;

namespace {

// A value name of this run only; removed again at the end.
class AutorunTest : public ::testing::Test {
 protected:
  void SetUp() override { name_ = L"processes_tests " + CreateGuidString(); }
  void TearDown() override { DeleteAutorunValue(name_); }
  std::wstring name_;
};

TEST_F(AutorunTest, SetCompareAndDelete) {
  ASSERT_TRUE(OpenAutorunKey(true).IsValid());
  EXPECT_TRUE(IsAutorunValueSet(name_, L""));  // missing reads as empty
  EXPECT_FALSE(IsAutorunValueSet(name_, L"x"));

  SetAutorunValue(name_, L"\"C:\\app\\app.exe\" /quiet");
  EXPECT_TRUE(IsAutorunValueSet(name_, L"\"C:\\app\\app.exe\" /quiet"));
  EXPECT_FALSE(IsAutorunValueSet(name_, L"\"C:\\app\\app.exe\""));
  EXPECT_FALSE(IsAutorunValueSet(name_, L""));

  DeleteAutorunValue(name_);
  EXPECT_TRUE(IsAutorunValueSet(name_, L""));
}

// Longer than the first read's 2048 bytes.
TEST_F(AutorunTest, ReadsLongValuesWhole) {
  const std::wstring text(3000, L'a');
  SetAutorunValue(name_, text);
  EXPECT_TRUE(IsAutorunValueSet(name_, text));
  EXPECT_FALSE(IsAutorunValueSet(name_, text.substr(0, 1024)));
}

}  // namespace
