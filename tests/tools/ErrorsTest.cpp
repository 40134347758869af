// The tools library's exception family: one catchable root with virtual
// bases, no messages of its own, details and throw location that survive
// copies, clones and a rethrow on another thread.

#include "tools/FileToolsErrors.h"
#include "tools/SystemError.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <cstring>
#include <string>
#include <thread>
#include <type_traits>

namespace {

using Tools::SystemTools::ErrorTag;
using Tools::SystemTools::SystemError;
namespace FT = Tools::FileTools;
namespace Info = Tools::FileTools::ErrorInfo;

// Where long has 8 bytes, 0x80070005 would stay positive and the negative value expected below
// could not come out; such a build stops here.
static_assert(std::is_same<ErrorTag::value_type, long>::value && sizeof(long) == 4,
              "an HRESULT travels as a signed 32-bit long");
// get_error_info gives back a pointer to the tag's value_type, so a change of type here breaks
// each handler that reads the tag.
static_assert(std::is_same<Info::OSErrorCodeTag::value_type, boost::system::error_code>::value, "");
static_assert(std::is_same<Info::PathTag::value_type, std::wstring>::value, "");
static_assert(std::is_same<Info::DestinationDirectoryTag::value_type, std::wstring>::value, "");
static_assert(std::is_same<Info::DestinationFileNameTag::value_type, std::wstring>::value, "");
// The offending character is carried as one 2-byte unit, the same unit the file name is made of.
static_assert(std::is_same<Info::IllegalFileNameCharTag::value_type, wchar_t>::value &&
                  sizeof(wchar_t) == 2,
              "");
static_assert(std::is_same<Info::FileNamePrefixTag::value_type, std::wstring>::value, "");
static_assert(std::is_same<Info::FileNameRootTag::value_type, std::wstring>::value, "");
static_assert(std::is_same<Info::FileNameSuffixTag::value_type, std::wstring>::value, "");
static_assert(std::is_same<Info::FileNameExtTag::value_type, std::wstring>::value, "");

// The constant is above the range of a signed long, so the cast wraps it: 2147942405 - 4294967296
// = -2147024891.
const long AccessDenied = static_cast<long>(0x80070005UL);  // E_ACCESSDENIED

// The one system-error throw site's shape, at a known line.
[[noreturn]] void ThrowSystemError(long result, int& line) {
  // Written through the reference before the throw, since nothing after the throw runs; the
  // caller's handler then knows which line to expect.
  line = __LINE__ + 1;
  TOOLS_THROW_AT("SystemTools", line, SystemError() << ErrorTag(result));
}

// What a thrown object carries, copied out to compare.
struct Carried {
  // Tells a missing result from a result of 0, which Read would otherwise report alike.
  bool hasResult;
  long result;
  // Owned strings, so the struct stays readable after the handler ends and the exception is
  // destroyed, as the thread test needs.
  std::string function, file;
  int line;
};

// get_error_info returns null for a detail that was not attached, and each null becomes 0 or an
// empty string here. The pointers lead into the exception, so the values are copied before
// returning. Function and file are themselves stored as const char*, hence the double pointer.
Carried Read(const boost::exception& error) {
  const char* const* function = boost::get_error_info<boost::throw_function>(error);
  const char* const* file = boost::get_error_info<boost::throw_file>(error);
  const int* line = boost::get_error_info<boost::throw_line>(error);
  const long* result = boost::get_error_info<ErrorTag>(error);
  return Carried{result != nullptr, result ? *result : 0, function ? *function : "",
                 file ? *file : "", line ? *line : 0};
}

// A handler for a base that the thrown type contains twice does not match, so an ambiguous base
// would let the exception leave its try block and fail the test. Each try has a single handler, so
// no other one can take the exception in its place.
TEST(SystemError, CaughtAsEachBaseWithoutAmbiguity) {
  int line = 0;
  int caught = 0;
  try {
    ThrowSystemError(AccessDenied, line);
  } catch (const BaseException&) {
    ++caught;
  }
  try {
    ThrowSystemError(AccessDenied, line);
  } catch (const std::exception&) {
    ++caught;
  }
  try {
    ThrowSystemError(AccessDenied, line);
  } catch (const boost::exception&) {
    ++caught;
  }
  try {
    ThrowSystemError(AccessDenied, line);
  } catch (const SystemError&) {
    ++caught;
  }
  EXPECT_EQ(4, caught);
}

TEST(SystemError, FailureResultReadsBackNegativeWithItsThrowLocation) {
  int line = 0;
  try {
    ThrowSystemError(AccessDenied, line);
    FAIL() << "nothing thrown";
  } catch (const SystemError& error) {
    const Carried carried = Read(error);
    ASSERT_TRUE(carried.hasResult);
    // The number is written out, so this check does not lean on the cast that made AccessDenied.
    EXPECT_EQ(-2147024891L, carried.result);
    EXPECT_EQ("SystemTools", carried.file);
    EXPECT_EQ(line, carried.line);
    // Searched as a part of the text, because the return type and the namespace stand before the
    // name. The spelling "long int" is that of GCC's __PRETTY_FUNCTION__; a compiler that writes
    // signatures otherwise fails here.
    EXPECT_NE(std::string::npos, carried.function.find("ThrowSystemError(long int, int&)"))
        << carried.function;
  }
}

TEST(SystemError, WhatIsTheStandardDefaultForEveryObject) {
  // The default text differs between standard libraries, so it is asked for at run time instead of
  // being written out.
  const std::string standard = std::exception().what();
  EXPECT_EQ(standard, SystemError().what());
  EXPECT_EQ(standard, BaseException().what());
  // tagged is an object of its own: the temporary that took the tag is gone after this statement.
  const SystemError tagged = SystemError() << ErrorTag(AccessDenied);
  EXPECT_EQ(standard, tagged.what());
  int line = 0;
  try {
    ThrowSystemError(-1, line);
  } catch (const std::exception& error) {
    EXPECT_EQ(standard, error.what());
  }
}

TEST(SystemError, CopyKeepsDetailsAndLocationAndSharesTheCollection) {
  int line = 0;
  try {
    ThrowSystemError(AccessDenied, line);
  } catch (SystemError& error) {
    const SystemError copy(error);
    const Carried original = Read(error), copied = Read(copy);
    ASSERT_TRUE(copied.hasResult);
    EXPECT_EQ(AccessDenied, copied.result);
    EXPECT_EQ(original.function, copied.function);
    EXPECT_EQ(original.file, copied.file);
    EXPECT_EQ(original.line, copied.line);

    // Not duplicated: a value attached to the original shows in the copy.
    error << Info::PathTag(L"later");
    // Copying a boost::exception copies a counted pointer to the collection of details, not the
    // collection. The path added through error is therefore found through copy, although copy is
    // const and was made earlier.
    const std::wstring* later = boost::get_error_info<Info::PathTag>(copy);
    ASSERT_NE(nullptr, later);
    EXPECT_EQ(L"later", *later);
  }
}

TEST(SystemError, CloneRethrownOnAnotherThreadKeepsTypeAndDetails) {
  int line = 0;
  boost::exception_ptr clone;
  try {
    ThrowSystemError(AccessDenied, line);
  } catch (...) {
    // The exception_ptr keeps the exception alive after this handler ends, which is what lets
    // another thread throw it again.
    clone = boost::current_exception();
  }
  // Rethrowing needs a non-empty pointer, so the test ends here if nothing was captured.
  ASSERT_TRUE(clone);

  bool caughtAsSystemError = false;
  Carried carried{};
  // An exception that left the thread's function would end the whole process, so the catch (...)
  // swallows a wrong type and the flag simply stays false. join comes before the checks: only then
  // may this thread read what the other one wrote.
  std::thread([&] {
    try {
      boost::rethrow_exception(clone);
    } catch (const SystemError& error) {
      caughtAsSystemError = true;
      carried = Read(error);
    } catch (...) {
    }
  }).join();
  EXPECT_TRUE(caughtAsSystemError);
  EXPECT_TRUE(carried.hasResult);
  EXPECT_EQ(AccessDenied, carried.result);
  EXPECT_EQ("SystemTools", carried.file);
  EXPECT_EQ(line, carried.line);
}

// Classes that meet at Error by two paths: one Error, one root, no ambiguity.
struct CopyAndEncoding : FT::FileCopyingError, FT::EncodingError {};

// Handler is named by the caller and so stands first; Thrown is deduced from the argument. An
// exception that Handler does not match ends in catch (...) and gives false instead of leaving the
// function.
template <class Handler, class Thrown>
bool CaughtBy(const Thrown& thrown) {
  try {
    // throw copies by the static type, so Thrown must be the full class; an argument seen through
    // a base reference would be sliced to that base.
    throw thrown;
  } catch (const Handler&) {
    return true;
  } catch (...) {
    return false;
  }
}

TEST(FileToolsErrors, CopyingErrorCaughtByEveryBase) {
  const FT::FileCopyingError error;
  EXPECT_TRUE(CaughtBy<FT::FileCopyingError>(error));
  EXPECT_TRUE(CaughtBy<FT::FileSystemError>(error));
  EXPECT_TRUE(CaughtBy<FT::OSError>(error));
  EXPECT_TRUE(CaughtBy<FT::Error>(error));
  EXPECT_TRUE(CaughtBy<BaseException>(error));
  EXPECT_TRUE(CaughtBy<std::exception>(error));
  EXPECT_TRUE(CaughtBy<boost::exception>(error));
  // The two refusals show that the test can fail: SystemError shares just the root with the file
  // errors, and EncodingError branches off at Error.
  EXPECT_FALSE(CaughtBy<SystemError>(error));
  EXPECT_FALSE(CaughtBy<FT::EncodingError>(error));
}

// A handler for OSError lets all of these pass, so code that wants every file-tools failure has to
// catch Error.
TEST(FileToolsErrors, NameErrorsAreNotOperatingSystemErrors) {
  EXPECT_FALSE(CaughtBy<FT::OSError>(FT::IllegalCorrectiveChar()));
  EXPECT_TRUE(CaughtBy<FT::Error>(FT::IllegalCorrectiveChar()));
  EXPECT_FALSE(CaughtBy<FT::OSError>(FT::TooLongFileNameDecor()));
  EXPECT_FALSE(CaughtBy<FT::OSError>(FT::EmptyFileName()));
  EXPECT_FALSE(CaughtBy<FT::OSError>(FT::FileNameVariantsHaveRunOut()));
  EXPECT_FALSE(CaughtBy<FT::OSError>(FT::EncodingError()));
  EXPECT_TRUE(CaughtBy<FT::Error>(FT::EncodingError()));
  EXPECT_FALSE(CaughtBy<FT::Error>(SystemError()));
}

// Each path to Error is walked by its own cast. Without virtual inheritance there would be two
// Error parts at different addresses, and the throws below would not match their handlers.
TEST(FileToolsErrors, BasesMeetingByTwoPathsAreOneObject) {
  CopyAndEncoding both;
  both << Info::PathTag(L"p");
  const FT::Error& viaCopy = static_cast<const FT::FileCopyingError&>(both);
  const FT::Error& viaEncoding = static_cast<const FT::EncodingError&>(both);
  EXPECT_EQ(&viaCopy, &viaEncoding);
  EXPECT_TRUE(CaughtBy<FT::Error>(both));
  EXPECT_TRUE(CaughtBy<BaseException>(both));
  EXPECT_TRUE(CaughtBy<boost::exception>(both));
  // Attached through the whole object and read through one branch: both use the same
  // boost::exception part.
  const std::wstring* path = boost::get_error_info<Info::PathTag>(viaEncoding);
  ASSERT_NE(nullptr, path);
  EXPECT_EQ(L"p", *path);
}

TEST(FileToolsErrors, WhatIsTheStandardDefaultForEveryClass) {
  const std::string standard = std::exception().what();
  EXPECT_EQ(standard, FT::Error().what());
  EXPECT_EQ(standard, FT::OSError().what());
  EXPECT_EQ(standard, FT::FileSystemError().what());
  EXPECT_EQ(standard, FT::FileCopyingError().what());
  EXPECT_EQ(standard, FT::IllegalCorrectiveChar().what());
  EXPECT_EQ(standard, FT::TooLongFileNameDecor().what());
  EXPECT_EQ(standard, FT::EmptyFileName().what());
  EXPECT_EQ(standard, FT::FileNameVariantsHaveRunOut().what());
  EXPECT_EQ(standard, FT::EncodingError().what());
}

// The system's own text for a Win32 error, trimmed as Boost.System trims it.
std::string SystemText(DWORD error) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address here,
  // which is why the address of the pointer is passed under a cast. The caller then owes the
  // LocalFree.
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
      0, nullptr);
  std::string narrow;
  // Zero means that the call failed: no buffer was given, nothing is to be freed, and the result
  // is empty.
  if (length != 0) {
    // The conversion is offered one byte less than the buffer holds, so the last zero stays and
    // ends the string even if the text does not fit.
    char buffer[512] = {};
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer - 1, nullptr, nullptr);
    narrow = buffer;
    ::LocalFree(text);
  }
  while (!narrow.empty() && (narrow.back() == '\n' || narrow.back() == '\r')) narrow.pop_back();
  // Done after the line ends are gone, since the dot stands before them: "abc.\r\n" becomes "abc".
  // One dot goes at most, so "abc.." keeps one.
  if (!narrow.empty() && narrow.back() == '.') narrow.pop_back();
  return narrow;
}

TEST(FileToolsErrors, OSErrorCodeIsTheWin32NumberInTheSystemCategory) {
  const boost::system::error_code code = Info::MakeOSErrorCode(ERROR_FILE_NOT_FOUND).value();
  EXPECT_EQ(2, code.value());
  // The next check alone would not do: 2 is also ENOENT, so a code in the generic category would
  // pass it too.
  EXPECT_EQ(boost::system::system_category(), code.category());
  EXPECT_TRUE(code == boost::system::errc::no_such_file_or_directory);
  EXPECT_FALSE(code.message().empty());
  EXPECT_EQ(SystemText(ERROR_FILE_NOT_FOUND), code.message());

  // Numbers above the signed range survive the trip unchanged.
  EXPECT_EQ(0xE0000001UL,
            static_cast<unsigned long>(Info::MakeOSErrorCode(0xE0000001UL).value().value()));
}

TEST(FileToolsErrors, DetailsNotAttachedReadBackAsAbsent) {
  FT::FileSystemError error;
  error << Info::MakeOSErrorCode(ERROR_ACCESS_DENIED) << Info::PathTag(L"C:\\x");
  EXPECT_EQ(nullptr, boost::get_error_info<Info::DestinationDirectoryTag>(error));
  EXPECT_EQ(nullptr, boost::get_error_info<Info::IllegalFileNameCharTag>(error));
  EXPECT_EQ(nullptr, boost::get_error_info<ErrorTag>(error));
  // ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(nullptr, boost::get_error_info<Info::OSErrorCodeTag>(error));
  EXPECT_EQ(5, boost::get_error_info<Info::OSErrorCodeTag>(error)->value());

  const FT::IllegalCorrectiveChar named = FT::IllegalCorrectiveChar()
                                          << Info::IllegalFileNameCharTag(L'?');
  ASSERT_NE(nullptr, boost::get_error_info<Info::IllegalFileNameCharTag>(named));
  EXPECT_EQ(L'?', *boost::get_error_info<Info::IllegalFileNameCharTag>(named));
  EXPECT_EQ(nullptr, boost::get_error_info<Info::OSErrorCodeTag>(named));
}

TEST(FileToolsErrors, ThrownWithTheFileToolsLocation) {
  int line = 0;
  try {
    line = __LINE__ + 1;
    FILE_TOOLS_THROW(line, FT::EmptyFileName());
  } catch (const FT::Error& error) {
    const Carried carried = Read(error);
    EXPECT_EQ("FileTools", carried.file);
    EXPECT_EQ(line, carried.line);
    // The TEST macro puts its body in a method called TestBody, so that is the throwing function's
    // name.
    EXPECT_NE(std::string::npos, carried.function.find("TestBody")) << carried.function;
    // Caught by reference to the base, the object still has its full type; a throw that sliced it
    // would give null here.
    EXPECT_TRUE(dynamic_cast<const FT::EmptyFileName*>(&error));
  }
}

}  // namespace
