// Whole text files: the exact bytes written in each encoding, what reading
// makes of marks, odd lengths and NULs, the encoding value outside the
// three, sharing, and the details of each failure.

#include "tools/TextFiles.h"

#include "tools/FileToolsErrors.h"
#include "tools/StringTools.h"

#include "support/FileContent.h"
#include "support/Thrown.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Tools::FileTools::Ansi;
using Tools::FileTools::FileEncoding;
using Tools::FileTools::ReadTxtFileToBuffer;
using Tools::FileTools::Utf16;
using Tools::FileTools::Utf8;
using Tools::FileTools::WriteTxtFileFromBuffer;
namespace FT = Tools::FileTools;
namespace Info = Tools::FileTools::ErrorInfo;

const FileEncoding Encodings[] = {Utf8, Utf16, Ansi};
const FileEncoding Unknown = static_cast<FileEncoding>(3);

class TextFiles : public ::testing::Test {
 protected:
  // Each test works on one file in the test's scratch folder.
  const std::wstring path = L"text-file.txt";

  void TearDown() override { ::DeleteFileW(path.c_str()); }

  void Put(const std::string& bytes) { TestSupport::PutFile(path, bytes); }
  std::string Bytes() const { return TestSupport::FileBytes(path); }

  std::wstring Read(FileEncoding encoding, const std::wstring& before = L"before") {
    std::wstring buffer = before;
    ReadTxtFileToBuffer(path, buffer, encoding);
    return buffer;
  }

  void Write(const std::wstring& text, FileEncoding encoding) {
    std::wstring buffer = text;
    WriteTxtFileFromBuffer(path, buffer, encoding);
    EXPECT_EQ(text, buffer) << "the text to write stays as it was";
  }
};

std::string Raw(const char* bytes, std::size_t size) { return std::string(bytes, size); }

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// What a throw carried, copied out before the thrown object goes.
struct Failure {
  bool fileSystem = false, encoding = false;
  bool hasCode = false, hasPath = false;
  boost::system::error_code code;
  std::wstring path;
  std::string file;
  int line = 0;
};

template <class Call>
Failure FailureOf(Call call) {
  Failure failure;
  const TestSupport::ThrowSite site =
      TestSupport::RecordThrown<FT::Error>(call, [&](const FT::Error& error) {
        failure.fileSystem = dynamic_cast<const FT::FileSystemError*>(&error) != nullptr;
        failure.encoding = dynamic_cast<const FT::EncodingError*>(&error) != nullptr;
        if (const boost::system::error_code* code =
                boost::get_error_info<Info::OSErrorCodeTag>(error)) {
          failure.hasCode = true;
          failure.code = *code;
        }
        if (const std::wstring* path = boost::get_error_info<Info::PathTag>(error)) {
          failure.hasPath = true;
          failure.path = *path;
        }
      });
  failure.file = site.file;
  failure.line = site.line;
  return failure;
}

TEST_F(TextFiles, AbcAsExactBytesWithoutMark) {
  Write(L"abc", Utf8);
  EXPECT_EQ("abc", Bytes());
  Write(L"abc", Ansi);
  EXPECT_EQ("abc", Bytes());
  Write(L"abc", Utf16);
  EXPECT_EQ(Raw("a\0b\0c\0", 6), Bytes());
}

TEST_F(TextFiles, NonAsciiBytesPerEncoding) {
  Write(L"\u00e9\u20ac", Utf8);
  EXPECT_EQ("\xc3\xa9\xe2\x82\xac", Bytes());
  Write(L"\u00e9\u20ac", Utf16);
  EXPECT_EQ(Raw("\xe9\x00\xac\x20", 4), Bytes());
}

TEST_F(TextFiles, RoundTripInEveryEncoding) {
  const std::wstring text = L"Gr\u00fc\u00dfe, caf\u00e9\r\nline two\t\u00bd";
  for (FileEncoding encoding : Encodings) {
    std::string ansi;
    if (encoding == Ansi && !Tools::StringTools::WideToAnsi(text, ansi)) continue;
    Write(text, encoding);
    EXPECT_EQ(text, Read(encoding)) << "encoding " << encoding;
  }
  const std::wstring beyondAnsi = L"\u4e00\U0001F600";
  for (FileEncoding encoding : {Utf8, Utf16}) {
    Write(beyondAnsi, encoding);
    EXPECT_EQ(beyondAnsi, Read(encoding)) << "encoding " << encoding;
  }
}

TEST_F(TextFiles, MarkAtTheStartStaysInTheText) {
  Put("\xef\xbb\xbf"
      "a");
  EXPECT_EQ(L"\ufeffa", Read(Utf8));
  Put(
      Raw("\xff\xfe"
          "a\0",
          4));
  EXPECT_EQ(L"\ufeffa", Read(Utf16));
}

TEST_F(TextFiles, OddUtf16LengthEndsInAUnitOfItsOwn) {
  Put(Raw("a\0b", 3));
  EXPECT_EQ(L"ab", Read(Utf16));
  Put("a");
  EXPECT_EQ(L"a", Read(Utf16));
  Put(Raw("a\0\xe9", 3));
  EXPECT_EQ(L"a\u00e9", Read(Utf16));
}

TEST_F(TextFiles, ReadEndsAtTheFirstNul) {
  Put(Raw("ab\0cd", 5));
  EXPECT_EQ(L"ab", Read(Utf8));
  EXPECT_EQ(L"ab", Read(Ansi));
  Put(Raw("a\0b\0\0\0c\0", 8));
  EXPECT_EQ(L"ab", Read(Utf16));
  Put(Raw("\0a", 2));
  EXPECT_EQ(L"", Read(Utf8));
}

TEST_F(TextFiles, EmbeddedNulWrittenWholeOnlyAsUtf16) {
  const std::wstring text(L"ab\0cd", 5);
  Write(text, Utf16);
  EXPECT_EQ(Raw("a\0b\0\0\0c\0d\0", 10), Bytes());
  Write(text, Utf8);
  EXPECT_EQ("ab", Bytes());
  Write(text, Ansi);
  EXPECT_EQ("ab", Bytes());
}

TEST_F(TextFiles, EmptyFileAndEmptyText) {
  Put("");
  for (FileEncoding encoding : Encodings) EXPECT_EQ(L"", Read(encoding)) << "encoding " << encoding;
  for (FileEncoding encoding : Encodings) {
    Put("old content");
    Write(L"", encoding);
    EXPECT_EQ("", Bytes()) << "encoding " << encoding;
  }
}

TEST_F(TextFiles, EncodingOutsideTheThreeReadsNothingAndWritesNothing) {
  Put("content");
  for (const FileEncoding encoding : {Unknown, static_cast<FileEncoding>(7)}) {
    EXPECT_EQ(L"before", Read(encoding));
    std::wstring text = L"text";
    const Failure failure = FailureOf([&] { WriteTxtFileFromBuffer(path, text, encoding); });
    EXPECT_TRUE(failure.encoding) << "encoding " << encoding;
    EXPECT_EQ(FT::ThrowSite::WriteUnknownEncoding, failure.line);
    EXPECT_EQ("content", Bytes()) << "the old file survives";
  }
}

TEST_F(TextFiles, PathHoldingANulIsRefusedUntouched) {
  Put("content");
  const std::wstring longer = path + std::wstring(1, L'\0') + L".bak";
  std::wstring text = L"new";
  const Failure written = FailureOf([&] { WriteTxtFileFromBuffer(longer, text, Utf8); });
  EXPECT_TRUE(written.fileSystem);
  EXPECT_EQ(ERROR_INVALID_PARAMETER, written.code.value());
  EXPECT_EQ(FT::ThrowSite::WritePathHoldsNul, written.line);
  EXPECT_EQ(longer, written.path);
  EXPECT_EQ("content", Bytes());

  std::wstring buffer = L"kept";
  const Failure read = FailureOf([&] { ReadTxtFileToBuffer(longer, buffer, Utf8); });
  EXPECT_TRUE(read.fileSystem);
  EXPECT_EQ(ERROR_INVALID_PARAMETER, read.code.value());
  EXPECT_EQ(FT::ThrowSite::ReadPathHoldsNul, read.line);
  EXPECT_EQ(L"kept", buffer);
}

TEST_F(TextFiles, MissingFileFailsWithItsErrorAndPath) {
  const std::wstring missing = L"no-such-file.txt";
  std::wstring buffer = L"kept";
  const Failure failure = FailureOf([&] { ReadTxtFileToBuffer(missing, buffer, Utf8); });
  EXPECT_TRUE(failure.fileSystem);
  ASSERT_TRUE(failure.hasCode);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, failure.code.value());
  EXPECT_EQ(boost::system::system_category(), failure.code.category());
  ASSERT_TRUE(failure.hasPath);
  EXPECT_EQ(missing, failure.path);
  EXPECT_EQ("FileTools", failure.file);
  EXPECT_EQ(FT::ThrowSite::ReadOpen, failure.line);
  EXPECT_EQ(L"kept", buffer);
}

TEST_F(TextFiles, WriteIntoMissingDirectoryFailsAtCreation) {
  const std::wstring target = L"no-such-dir\\file.txt";
  std::wstring text = L"x";
  const Failure failure = FailureOf([&] { WriteTxtFileFromBuffer(target, text, Utf16); });
  EXPECT_TRUE(failure.fileSystem);
  ASSERT_TRUE(failure.hasCode);
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, failure.code.value());
  ASSERT_TRUE(failure.hasPath);
  EXPECT_EQ(target, failure.path);
  EXPECT_EQ(FT::ThrowSite::WriteCannotCreate, failure.line);
}

TEST_F(TextFiles, ReadsShareButAWriterIsLockedOut) {
  Put("abc");
  HANDLE reader = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  EXPECT_EQ(L"abc", Read(Utf8));
  std::wstring text = L"new";
  const Failure failure = FailureOf([&] { WriteTxtFileFromBuffer(path, text, Utf8); });
  ::CloseHandle(reader);
  EXPECT_TRUE(failure.fileSystem);
  ASSERT_TRUE(failure.hasCode);
  EXPECT_EQ(ERROR_SHARING_VIOLATION, failure.code.value());
  EXPECT_EQ(FT::ThrowSite::WriteCannotCreate, failure.line);
  EXPECT_EQ("abc", Bytes()) << "the file was not touched";
}

TEST_F(TextFiles, ReadOfAFileOpenForWritingFails) {
  Put("abc");
  HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  std::wstring buffer = L"kept";
  const Failure failure = FailureOf([&] { ReadTxtFileToBuffer(path, buffer, Utf16); });
  ::CloseHandle(writer);
  EXPECT_TRUE(failure.fileSystem);
  ASSERT_TRUE(failure.hasCode);
  EXPECT_EQ(ERROR_SHARING_VIOLATION, failure.code.value());
  EXPECT_EQ(FT::ThrowSite::ReadOpen, failure.line);
  EXPECT_EQ(L"kept", buffer);
}

TEST_F(TextFiles, TextBeyondTheAnsiCodePageLeavesTheFileAlone) {
  const std::wstring text = L"Price: 100\u5186 \u4e00\u0416\u05d0";
  std::string ansi;
  if (Tools::StringTools::WideToAnsi(text, ansi)) GTEST_SKIP() << "the ANSI code page holds it";
  Put("old content");
  std::wstring buffer = text;
  const Failure failure = FailureOf([&] { WriteTxtFileFromBuffer(path, buffer, Ansi); });
  EXPECT_TRUE(failure.encoding);
  EXPECT_FALSE(failure.fileSystem);
  EXPECT_FALSE(failure.hasCode);
  EXPECT_FALSE(failure.hasPath);
  EXPECT_EQ("FileTools", failure.file);
  EXPECT_EQ(FT::ThrowSite::WriteAnsi, failure.line);
  EXPECT_EQ(text, buffer);
  EXPECT_EQ("old content", Bytes()) << "the old file survives";
}

// Beyond what one read takes (4 GiB and more), and beyond what the
// process's strings can hold (2.5 GiB), in every encoding.
TEST_F(TextFiles, FileTooLargeForOneReadSaysSo) {
  for (const long long bytes : {0xA0000000LL, 0x100000001LL}) {
    // Sparse where the file system allows: the size is set, nothing written.
    {
      HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(INVALID_HANDLE_VALUE, file);
      DWORD returned = 0;
      ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
      LARGE_INTEGER size;
      size.QuadPart = bytes;
      const bool sized =
          ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
      ::CloseHandle(file);
      ASSERT_TRUE(sized) << "a sparse file of " << bytes << " bytes: error " << ::GetLastError();
    }
    for (const FileEncoding encoding : Encodings) {
      std::wstring buffer = L"kept";
      const Failure failure = FailureOf([&] { ReadTxtFileToBuffer(path, buffer, encoding); });
      EXPECT_TRUE(failure.fileSystem) << bytes << " bytes, encoding " << encoding;
      EXPECT_EQ(ERROR_FILE_TOO_LARGE, failure.code.value())
          << bytes << " bytes, encoding " << encoding;
      EXPECT_EQ(FT::ThrowSite::ReadSize, failure.line) << bytes << " bytes, encoding " << encoding;
      EXPECT_EQ(L"kept", buffer);
    }
  }
}

// Writes in a folder of their own, whose listing shows any file left over.
class TextFileReplacement : public ::testing::Test {
 protected:
  const std::wstring folder = L"replaced";
  const std::wstring path = folder + L"\\kept.txt";

  void SetUp() override { ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr)); }
  void TearDown() override {
    for (const std::wstring& name : Names()) {
      const std::wstring entry = folder + L"\\" + name;
      ::SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(entry.c_str());
    }
    EXPECT_TRUE(::RemoveDirectoryW(folder.c_str()));
  }

  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE listing = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(listing, &entry));
    ::FindClose(listing);
    return names;
  }

  void Put(const std::string& bytes) { TestSupport::PutFile(path, bytes); }
  std::string Bytes() const { return TestSupport::FileBytes(path); }
};

// A volume that fills up: part of the bytes go down, then the write fails.
BOOL WINAPI WriteUntilTheDiskIsFull(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written,
                                    LPOVERLAPPED overlapped) {
  ::WriteFile(file, bytes, count / 2, written, overlapped);
  ::SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// A write that reports success for fewer bytes than it was given.
BOOL WINAPI WriteShort(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written,
                       LPOVERLAPPED overlapped) {
  return ::WriteFile(file, bytes, count - 1, written, overlapped);
}

TEST_F(TextFileReplacement, FailedWriteLeavesTheOldFileAndNoOtherFile) {
  const struct {
    const char* name;
    FT::detail::WriteCall write;
    DWORD error;
  } writes[] = {{"disk full", &WriteUntilTheDiskIsFull, ERROR_DISK_FULL},
                {"short write", &WriteShort, ERROR_WRITE_FAULT}};
  std::wstring text(1 << 20, L'n');
  for (const auto& write : writes) {
    for (const bool oldFile : {true, false}) {
      if (oldFile) Put("old content");
      const Failure failure =
          FailureOf([&] { FT::detail::WriteTxtFileWith(path, text, Utf8, write.write); });
      EXPECT_TRUE(failure.fileSystem) << write.name;
      EXPECT_EQ(static_cast<int>(write.error), failure.code.value()) << write.name;
      EXPECT_EQ(FT::ThrowSite::WriteReplacement, failure.line) << write.name;
      EXPECT_EQ(path, failure.path) << write.name;
      EXPECT_EQ(oldFile ? "old content" : "<no file>", Bytes()) << write.name;
      EXPECT_EQ(std::vector<std::wstring>(oldFile ? 1 : 0, L"kept.txt"), Names()) << write.name;
      ::DeleteFileW(path.c_str());
    }
  }
}

TEST_F(TextFileReplacement, NewTextTakesThePlaceAndTheAttributesOfTheOld) {
  std::wstring text = L"first";
  WriteTxtFileFromBuffer(path, text, Utf8);
  EXPECT_EQ("first", Bytes());
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
  text = L"second";
  WriteTxtFileFromBuffer(path, text, Utf8);
  EXPECT_EQ("second", Bytes());
  EXPECT_NE(0u, ::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(std::vector<std::wstring>(1, L"kept.txt"), Names());

  // A read-only file is not replaced.
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  text = L"third";
  const Failure failure = FailureOf([&] { WriteTxtFileFromBuffer(path, text, Utf8); });
  EXPECT_EQ(ERROR_ACCESS_DENIED, failure.code.value());
  EXPECT_EQ(FT::ThrowSite::WriteCannotCreate, failure.line);
  EXPECT_EQ("second", Bytes());
  EXPECT_EQ(std::vector<std::wstring>(1, L"kept.txt"), Names());
}

// ReplaceFileW in the ways it fails. Without a backup it may take the old
// file away and leave the new one under its own name.
BOOL WINAPI OldFileGoneMeanwhile(LPCWSTR replaced, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
  ::DeleteFileW(replaced);
  ::SetLastError(ERROR_FILE_NOT_FOUND);
  return FALSE;
}
BOOL WINAPI OldFileTakenAway(LPCWSTR replaced, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
  ::DeleteFileW(replaced);
  ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  return FALSE;
}
BOOL WINAPI NewFileNotMoved(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
  ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
  return FALSE;
}
// The '_2' error as documented: the old file went to another name.
BOOL WINAPI OldFileElsewhere(LPCWSTR replaced, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
  ::DeleteFileW(replaced);
  ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
  return FALSE;
}
BOOL WINAPI OldFileNotRemoved(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
  ::SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
  return FALSE;
}
BOOL WINAPI RenameRefused(LPCWSTR, LPCWSTR, DWORD) {
  ::SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

// Where the old file is gone, the new one takes its name; only where
// ReplaceFileW took the old file away and the new one cannot take the name
// does the new file stay, under its temporary name.
TEST_F(TextFileReplacement, PutInPlaceWhateverReplaceFileLeaves) {
  const struct {
    const char* name;
    FT::detail::ReplaceCall replace;
    FT::detail::RenameCall rename;
    DWORD error;         // 0: no throw
    const char* bytes;   // at the path afterwards
    bool temporaryLeft;  // with the new text
  } cases[] = {
      {"old file gone meanwhile", &OldFileGoneMeanwhile, &::MoveFileExW, 0, "new", false},
      {"gone, and the rename fails", &OldFileGoneMeanwhile, &RenameRefused, ERROR_ACCESS_DENIED,
       "<no file>", false},
      {"taken away", &OldFileTakenAway, &::MoveFileExW, 0, "new", false},
      {"taken away, and the rename fails", &OldFileTakenAway, &RenameRefused,
       ERROR_UNABLE_TO_MOVE_REPLACEMENT, "<no file>", true},
      {"old file elsewhere", &OldFileElsewhere, &::MoveFileExW, 0, "new", false},
      {"not moved, old file there", &NewFileNotMoved, &::MoveFileExW,
       ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, "old content", false},
      {"old file not removed", &OldFileNotRemoved, &::MoveFileExW, ERROR_UNABLE_TO_REMOVE_REPLACED,
       "old content", false},
  };
  for (const auto& c : cases) {
    Put("old content");
    std::wstring text = L"new";
    const auto write = [&] {
      FT::detail::WriteTxtFileWith(path, text, Utf8, &::WriteFile, c.replace, c.rename);
    };
    if (c.error == 0) {
      EXPECT_NO_THROW(write()) << c.name;
    } else {
      const Failure failure = FailureOf(write);
      EXPECT_TRUE(failure.fileSystem) << c.name;
      EXPECT_EQ(c.error, static_cast<DWORD>(failure.code.value())) << c.name;
      EXPECT_EQ(FT::ThrowSite::WritePutInPlace, failure.line) << c.name;
    }
    EXPECT_EQ(c.bytes, Bytes()) << c.name;
    std::vector<std::wstring> names = Names();
    names.erase(std::remove(names.begin(), names.end(), L"kept.txt"), names.end());
    ASSERT_EQ(c.temporaryLeft ? 1u : 0u, names.size()) << c.name;
    if (c.temporaryLeft) {
      EXPECT_EQ(L'~', names[0][0]) << c.name;
      EXPECT_EQ("new", TestSupport::FileBytes(folder + L"\\" + names[0])) << c.name;
      ::DeleteFileW((folder + L"\\" + names[0]).c_str());
    }
    ::DeleteFileW(path.c_str());
  }
}

// A file left with a temporary name, by a writer that died, is passed over
// and keeps its content.
TEST_F(TextFileReplacement, LeftoverTemporaryFileIsNeverTaken) {
  const std::wstring leftover = FT::detail::ReplacementName(folder + L"\\", 0);
  TestSupport::PutFile(leftover, "left over");
  Put("old content");
  std::wstring text = L"new";
  WriteTxtFileFromBuffer(path, text, Utf8);
  EXPECT_EQ("new", Bytes());
  EXPECT_EQ("left over", TestSupport::FileBytes(leftover));
  EXPECT_EQ(2u, Names().size());
}

// Behind the long prefix the path is used as given: 'name.' is not 'name',
// and 'nul.txt' is a file. Without it a device name is refused, and says so.
TEST_F(TextFileReplacement, LongPathAsGivenAndNoDeviceName) {
  wchar_t full[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr));
  const std::wstring prefixed = std::wstring(L"\\\\?\\") + full + L"\\";
  for (const wchar_t* name : {L"name.", L"trailing ", L"nul.txt"}) {
    std::wstring text = L"literal";
    WriteTxtFileFromBuffer(prefixed + name, text, Utf8);
    EXPECT_EQ(std::vector<std::wstring>(1, name), Names()) << Narrow(name);
    EXPECT_EQ("literal", TestSupport::FileBytes(prefixed + name)) << Narrow(name);
    ::DeleteFileW((prefixed + name).c_str());
  }
  for (const wchar_t* name : {L"nul.txt", L"CON .txt", L"aux.tar.gz", L"COM\u00B9.log", L"nul"}) {
    std::wstring text = L"text";
    const std::wstring device = folder + L"\\" + name;
    const Failure failure = FailureOf([&] { WriteTxtFileFromBuffer(device, text, Utf8); });
    EXPECT_TRUE(failure.fileSystem) << Narrow(name);
    EXPECT_EQ(ERROR_BAD_DEVICE, failure.code.value()) << Narrow(name);
    EXPECT_EQ(FT::ThrowSite::WriteDeviceName, failure.line) << Narrow(name);
    EXPECT_EQ(device, failure.path) << Narrow(name);
    EXPECT_TRUE(Names().empty()) << Narrow(name);
  }
  // Any other name of the device namespace, which a write never creates.
  std::wstring text = L"text";
  const Failure failure =
      FailureOf([&] { WriteTxtFileFromBuffer(L"\\\\.\\ardentwick-no-device", text, Utf8); });
  EXPECT_EQ(ERROR_BAD_DEVICE, failure.code.value());
}

}  // namespace
