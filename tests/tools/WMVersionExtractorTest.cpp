#include "tools/WMVersionExtractor.h"

#include "tools/SystemError.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/throw_exception.hpp>

#include <cstring>
#include <string>
#include <thread>

using namespace Tools::SystemTools;

namespace {

const CLSID playerClass = {
    0x6bf52a52, 0x394a, 0x11d3, {0xb1, 0x53, 0x00, 0xc0, 0x4f, 0x79, 0xfa, 0xa6}};
const IID playerInterface = {
    0x6bf52a4f, 0x394a, 0x11d3, {0xb1, 0x53, 0x00, 0xc0, 0x4f, 0x79, 0xfa, 0xa6}};

// COM on the test's thread, in a single-threaded apartment so that other
// threads do not join an implicit multi-threaded one.
class WMVersionExtractorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override { ::CoUninitialize(); }

  // Whether this system has the player object at all, asked directly.
  static HRESULT CreatePlayer() {
    IUnknown* player = nullptr;
    const HRESULT result = ::CoCreateInstance(playerClass, nullptr, CLSCTX_ALL, playerInterface,
                                              reinterpret_cast<void**>(&player));
    if (player) player->Release();
    return result;
  }
};

TEST_F(WMVersionExtractorTest, VersionOrTheCreationFailure) {
  const HRESULT created = CreatePlayer();
  if (SUCCEEDED(created)) {
    const std::wstring version = GetWindowsMediaPlayerVersion();
    EXPECT_FALSE(version.empty());
    EXPECT_NE(std::wstring::npos, version.find(L'.')) << version.c_str();
  } else {
    try {
      GetWindowsMediaPlayerVersion();
      ADD_FAILURE() << "no error although the player cannot be created";
    } catch (const SystemError& error) {
      const long* code = boost::get_error_info<ErrorTag>(error);
      ASSERT_NE(nullptr, code);
      EXPECT_EQ(static_cast<long>(created), *code);
    }
  }
}

// Each call takes and drops its own reference: a miscounted one would
// free the player under the second call or the destructor.
TEST_F(WMVersionExtractorTest, OneExtractorAnswersRepeatedly) {
  if (FAILED(CreatePlayer())) GTEST_SKIP() << "no player object on this system";
  std::wstring first, second;
  {
    const WMVersionExtractor extractor;
    first = extractor.GetVersion();
    second = extractor.GetVersion();
  }
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, GetWindowsMediaPlayerVersion());
}

// A thread without COM: the creation's HRESULT reaches the caller, negative,
// in an error that every base of the family catches.
TEST_F(WMVersionExtractorTest, ThreadWithoutComThrowsTheHresult) {
  boost::exception_ptr thrown;
  std::thread([&] {
    try {
      GetWindowsMediaPlayerVersion();
    } catch (...) {
      thrown = boost::current_exception();
    }
  }).join();
  ASSERT_TRUE(thrown);

  try {
    boost::rethrow_exception(thrown);
  } catch (const BaseException& error) {
    const long* code = boost::get_error_info<ErrorTag>(error);
    ASSERT_NE(nullptr, code);
    EXPECT_EQ(static_cast<long>(CO_E_NOTINITIALIZED), *code);
    EXPECT_LT(*code, 0);
    const char* const* function = boost::get_error_info<boost::throw_function>(error);
    ASSERT_NE(nullptr, function);
    EXPECT_NE(nullptr, std::strstr(*function, "WMVersionExtractor"));
    const char* const* file = boost::get_error_info<boost::throw_file>(error);
    ASSERT_NE(nullptr, file);
    EXPECT_STREQ("SystemTools", *file);
    EXPECT_NE(nullptr, boost::get_error_info<boost::throw_line>(error));
  }
  EXPECT_THROW(boost::rethrow_exception(thrown), SystemError);
  EXPECT_THROW(boost::rethrow_exception(thrown), std::exception);
  EXPECT_THROW(boost::rethrow_exception(thrown), boost::exception);
}

}  // namespace
