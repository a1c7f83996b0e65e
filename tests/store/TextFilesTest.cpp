#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "store/TextFiles.h"
#include "support/TempFolder.h"

namespace tt::store {
namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(ReadLines, AcceptsCrLfAndLfAndAMissingLastLineEnd) {
    TempFolder tmp;
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    for (const auto& c : {Case{"a\r\nb\r\n", {"a", "b"}}, Case{"a\nb\n", {"a", "b"}}, Case{"a\r\nb", {"a", "b"}},
                          Case{"", {}}, Case{"\r\n\r\n", {"", ""}}, Case{"0\r\n0\r\n", {"0", "0"}}}) {
        WriteBytes(tmp.path() / "f", c.bytes);
        auto lines = ReadLines(tmp.path() / "f");
        ASSERT_TRUE(lines.ok());
        EXPECT_EQ(*lines, c.lines) << c.bytes;
    }
}

TEST(ReadLines, OldEightBitNamesAreReadAsWindows1252) {
    TempFolder tmp;
    WriteBytes(tmp.path() / "f", "Zo\xEB\r\nJos\xC3\xA9\r\n\x80uro \x93q\x94\r\n");
    auto lines = ReadLines(tmp.path() / "f");
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ((*lines)[0], "Zo\xC3\xAB");                              // Zoë from one 8-bit byte
    EXPECT_EQ((*lines)[1], "Jos\xC3\xA9");                             // valid UTF-8 stays as it is
    EXPECT_EQ((*lines)[2], "\xE2\x82\xAC" "uro \xE2\x80\x9Cq\xE2\x80\x9D");  // Euro sign and curly quotes
}

TEST(ReadLines, AMissingFileIsAnErrorNamingIt) {
    TempFolder tmp;
    auto lines = ReadLines(tmp.path() / "nothing");
    ASSERT_FALSE(lines.ok());
    EXPECT_NE(lines.error().message.find("nothing"), std::string::npos);
}

// What a data file that may be missing reads as, for everything that can lie
// under its name. A FIFO must not keep the reader waiting.
TEST(ReadLinesIfFile, TellsAFileFromNothingAndRefusesLinksAndOversizedFiles) {
    TempFolder tmp;
    const auto p = tmp.path();
    WriteBytes(p / "file", "a\r\nb\r\n");
    WriteBytes(p / "big", std::string(101, 'x'));
    std::filesystem::create_directory(p / "folder");
    std::filesystem::create_symlink(p / "file", p / "link");
    std::filesystem::create_symlink(p / "none", p / "dangling");
    ASSERT_EQ(::mkfifo((p / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> lines;  // what a good read gives
        const char* error;                              // or part of the error
    };
    const Case cases[] = {
        {"file", std::vector<std::string>{"a", "b"}, nullptr},
        {"none", std::nullopt, nullptr},
        {"folder", std::nullopt, nullptr},
        {"fifo", std::nullopt, nullptr},
        {"link", std::nullopt, "is a symbolic link, which the program does not follow"},
        {"dangling", std::nullopt, "is a symbolic link, which the program does not follow"},
        {"big", std::nullopt, "is larger than 100 bytes"},
    };
    for (const auto& c : cases) {
        auto read = ReadLinesIfFile(p / c.name, 100);
        if (c.error) {
            ASSERT_FALSE(read.ok()) << c.name;
            EXPECT_NE(read.error().message.find(c.error), std::string::npos) << c.name << ": " << read.error().message;
        } else {
            ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().message;
            EXPECT_EQ(*read, c.lines) << c.name;
        }
    }
}

// Only a regular file is read, and only up to its limit; what lies under the
// name instead is named. A FIFO nobody writes to must not keep the reader
// waiting, and a device must not be read on for ever.
TEST(ReadBytes, OnlyARegularFileWithinItsLimitIsRead) {
    TempFolder tmp;
    const auto p = tmp.path();
    WriteBytes(p / "good", "a\r\n");
    WriteBytes(p / "big", std::string(64 * 1024 + 1, 'x'));
    std::filesystem::create_directory(p / "folder");
    std::filesystem::create_symlink(p / "good", p / "link");
    ASSERT_EQ(::mkfifo((p / "fifo").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        const char* error;  // part of the message; nullptr: read
    };
    const Case cases[] = {
        {p / "good", nullptr},
        {p / "fifo", "is a FIFO (named pipe), not a regular file"},
        {"/dev/zero", "/dev/zero is a device, not a regular file"},
        {"/dev/null", "/dev/null is a device, not a regular file"},
        {p / "folder", "is a folder, not a regular file"},
        {p / "link", "is a symbolic link, which the program does not follow"},
        {p / "big", "is larger than 64 KiB"},
    };
    for (const auto& c : cases) {
        auto read = store::ReadBytes(c.path, kMaxPlayerSetBytes);
        if (!c.error) {
            ASSERT_TRUE(read.ok()) << c.path << ": " << read.error().message;
            EXPECT_EQ(*read, "a\r\n");
            continue;
        }
        ASSERT_FALSE(read.ok()) << c.path;
        EXPECT_NE(read.error().message.find(c.error), std::string::npos) << c.path << ": " << read.error().message;
    }
    EXPECT_EQ(SizeText(kMaxListBytes), "16 MiB");
    EXPECT_EQ(SizeText(1000), "1000 bytes");
}

// A file can hold more than its size said when it was opened (it grew, or it
// is one the system fills as it is read, as here): it is read to its end, and
// refused once it passes the bound.
TEST(ReadBytes, AFileBeyondTheSizeItHadIsReadWholeOrRefused) {
    const std::filesystem::path cmdline = "/proc/self/cmdline";
    const std::string expected = ReadBytes(cmdline);
    ASSERT_GT(expected.size(), 2u);
    auto whole = store::ReadBytes(cmdline, expected.size());
    ASSERT_TRUE(whole.ok()) << whole.error().message;
    EXPECT_EQ(*whole, expected);
    auto refused = store::ReadBytes(cmdline, expected.size() - 1);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("is larger than"), std::string::npos) << refused.error().message;
}

TEST(WriteLinesAtomically, WritesCrLfAndLeavesNoTemporary) {
    TempFolder tmp;
    ASSERT_TRUE(WriteLinesAtomically(tmp.path() / "List", tmp.path() / "List1", {"Bob&Ann(Easy)", "0", "0"}).ok());
    EXPECT_EQ(ReadBytes(tmp.path() / "List"), "Bob&Ann(Easy)\r\n0\r\n0\r\n");
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "List1"));
}

TEST(WriteLinesAtomically, AFailedRewriteLeavesTheOldFileIntact) {
    TempFolder tmp;
    WriteBytes(tmp.path() / "List", "old\r\n0\r\n0\r\n");
    // A folder where the temporary should go makes the write fail before the
    // target is touched (permissions would not stop a root user).
    std::filesystem::create_directory(tmp.path() / "List1");
    auto s = WriteLinesAtomically(tmp.path() / "List", tmp.path() / "List1", {"new", "0", "0"});
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find("List1"), std::string::npos) << s.error().message;
    EXPECT_EQ(ReadBytes(tmp.path() / "List"), "old\r\n0\r\n0\r\n");

    // A target that cannot be replaced (a folder) fails too, and the temporary is gone.
    std::filesystem::remove(tmp.path() / "List1");
    std::filesystem::create_directories(tmp.path() / "Busy" / "x");
    EXPECT_FALSE(WriteLinesAtomically(tmp.path() / "Busy", tmp.path() / "List1", {"new"}).ok());
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "List1"));
}

// The temporary is made afresh whatever an interrupted write or a planted
// link left under its name; what a link points to is never written.
TEST(WriteLinesAtomically, ATemporaryLeftUnderItsNameIsReplacedNotWrittenThrough) {
    TempFolder tmp;
    WriteBytes(tmp.path() / "outside", "precious");
    const std::function<void()> leave[] = {
        [&] { WriteBytes(tmp.path() / "List1", "half a li"); },
        [&] { std::filesystem::create_symlink(tmp.path() / "outside", tmp.path() / "List1"); },
        [&] { std::filesystem::create_symlink(tmp.path() / "none", tmp.path() / "List1"); },
    };
    for (const auto& left : leave) {
        left();
        ASSERT_TRUE(WriteLinesAtomically(tmp.path() / "List", tmp.path() / "List1", {"Bob&Ann(Easy)", "0", "0"}).ok());
        EXPECT_EQ(ReadBytes(tmp.path() / "List"), "Bob&Ann(Easy)\r\n0\r\n0\r\n");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp.path() / "List1")));
        EXPECT_FALSE(std::filesystem::exists(tmp.path() / "none"));
    }
    EXPECT_EQ(ReadBytes(tmp.path() / "outside"), "precious");
}

TEST(WriteLinesAtomically, AMissingFolderIsReportedWithTheSystemsReason) {
    TempFolder tmp;
    auto s = WriteLinesAtomically(tmp.path() / "no" / "List", tmp.path() / "no" / "List1", {"x"});
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find("No such file or directory"), std::string::npos) << s.error().message;
}

TEST(FileExists, OnlyRegularFilesCount) {
    TempFolder tmp;
    std::filesystem::create_directory(tmp.path() / "dir");
    WriteBytes(tmp.path() / "file", "x");
    EXPECT_TRUE(FileExists(tmp.path() / "file"));
    EXPECT_FALSE(FileExists(tmp.path() / "dir"));
    EXPECT_FALSE(FileExists(tmp.path() / "none"));
}

TEST(CreateFolder, CreatesOnceAndReportsAFileInTheWay) {
    TempFolder tmp;
    EXPECT_TRUE(CreateFolder(tmp.path() / "Data").ok());
    EXPECT_TRUE(CreateFolder(tmp.path() / "Data").ok());
    WriteBytes(tmp.path() / "Blocked", "x");
    EXPECT_FALSE(CreateFolder(tmp.path() / "Blocked").ok());
}

TEST(IsPlainFileName, RejectsWhatCouldLeaveTheFolder) {
    for (const char* good : {"Bob&Ann(Easy)", "Zoë&Ann Lee(Hard)", "a", "..."}) EXPECT_TRUE(IsPlainFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "tab\there", "Zo\xEB"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_TRUE(IsPlainFileName(std::string(255, 'x')));
    EXPECT_FALSE(IsPlainFileName(std::string(256, 'x')));
}

}  // namespace
}  // namespace tt::store
