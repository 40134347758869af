// The tests' own file helpers (support/FileContent.h): a set-up that fails
// must end the test that asked for it, and a file reads back whole.

#include "support/FileContent.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>

namespace {

TEST(FileContentHelpers, AFileThatCannotBeWrittenEndsTheTest) {
  EXPECT_THROW(TestSupport::PutFile(L"no-such-folder\\file.txt", "bytes"), std::runtime_error);
}

TEST(FileContentHelpers, AFileReadsBackWholePastOneBlock) {
  std::string bytes(10000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  TestSupport::PutFile(L"whole.bin", bytes);
  EXPECT_EQ(bytes, TestSupport::FileBytes(L"whole.bin"));
  EXPECT_EQ("<no file>", TestSupport::FileBytes(L"absent.bin"));
  ::DeleteFileW(L"whole.bin");
}

}  // namespace
