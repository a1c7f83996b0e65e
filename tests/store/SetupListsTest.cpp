/*
 * Tests the setup lists kept in Data/Setup, where each list is a file of one entry per line closed
 * by two "0" lines. Player1Names goes to "Lista", Player2Names to "Listb", Keys to "List", and the
 * last set to "Listc". The fixture makes a fresh temporary DataFolder for each test and creates
 * its folders in SetUp. The tests cover how lists are read and how entries are added. They also
 * check that temporaries left behind are removed and that the last set is rewritten only when it
 * changes.
 */
#include <gtest/gtest.h>

#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/TempFolder.h"

#include <sys/stat.h>

namespace tt::store {
namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

class SetupListsTest : public ::testing::Test {
protected:
    // A failed ASSERT here stops the test before its body runs.
    void SetUp() override { ASSERT_TRUE(folder.EnsureFolders().ok()); }
    std::string Bytes(std::string_view name) { return ReadBytes(folder.SetupFile(name)); }

    TempFolder tmp;
    // The folder is declared after tmp, so it is built from a temporary folder that already
    // exists, since members are initialised in declaration order.
    DataFolder folder{tmp.path()};
};

TEST_F(SetupListsTest, EnsureFoldersCreatesTheThreeFolders) {
    for (const char* sub : {"Data", "Data/Players", "Data/Setup"}) EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / sub));
}

TEST_F(SetupListsTest, ReadCheckedEntriesGivesTheEntriesOfAGoodListAndCheckListsErrorOfADamagedOne) {
    auto missing = ReadCheckedEntries(folder, SetupList::Player1Names);
    ASSERT_TRUE(missing.ok());
    EXPECT_TRUE(missing->empty());
    WriteBytes(folder.SetupFile("Lista"), "Bob\r\nCy\r\n0\r\n0\r\n");
    auto good = ReadCheckedEntries(folder, SetupList::Player1Names);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, (std::vector<std::string>{"Bob", "Cy"}));
    WriteBytes(folder.SetupFile("Lista"), "Bob\r\n0\r\nCy\r\n0\r\n");
    auto damaged = ReadCheckedEntries(folder, SetupList::Player1Names);
    ASSERT_FALSE(damaged.ok());
    const Status check = CheckList(folder, SetupList::Player1Names);
    ASSERT_FALSE(check.ok());
    EXPECT_EQ(damaged.error().message, check.message());
    EXPECT_NE(check.message().find("line 3"), std::string::npos) << check.message();
}

// EnsureSetList gives false when it had to create the empty Keys list and true when the list was
// already there; an existing list is left as it is.
TEST_F(SetupListsTest, EnsureSetListCreatesTheEmptyListOnce) {
    auto first = EnsureSetList(folder);
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(*first);
    EXPECT_EQ(Bytes("List"), "0\r\n0\r\n");
    ASSERT_TRUE(AppendEntry(folder, SetupList::Keys, "Bob&Ann(Easy)").ok());
    auto second = EnsureSetList(folder);
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(*second);
    EXPECT_EQ(Bytes("List"), "Bob&Ann(Easy)\r\n0\r\n0\r\n");
}

// Entries are compared with letter case, so "bob" is added next to "Bob", and no "Listaa"
// temporary stays after the writes.
TEST_F(SetupListsTest, AddEntryCreatesAppendsAndNeverRepeats) {
    ASSERT_TRUE(AddEntry(folder, SetupList::Player1Names, "Bob").ok());
    EXPECT_EQ(Bytes("Lista"), "Bob\r\n0\r\n0\r\n");
    ASSERT_TRUE(AddEntry(folder, SetupList::Player1Names, "Cid").ok());
    ASSERT_TRUE(AddEntry(folder, SetupList::Player1Names, "Bob").ok());
    ASSERT_TRUE(AddEntry(folder, SetupList::Player1Names, "bob").ok());  // letter case makes another name
    EXPECT_EQ(Bytes("Lista"), "Bob\r\nCid\r\nbob\r\n0\r\n0\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.SetupFile("Listaa")));
}

// Entries already in the list and repeats within the call are skipped, and the new ones are added
// in the order given.
TEST_F(SetupListsTest, AddEntriesAddsWhatIsMissingInOrderWithOneWrite) {
    ASSERT_TRUE(AddEntry(folder, SetupList::Player1Names, "Bob").ok());
    ASSERT_TRUE(AddEntries(folder, SetupList::Player1Names, {"Zoë", "Bob", "Cy", "Zoë"}).ok());
    EXPECT_EQ(Bytes("Lista"), "Bob\r\nZoë\r\nCy\r\n0\r\n0\r\n");
    // Nothing missing: the list is not written again (a list left without its
    // closing lines keeps that shape).
    WriteBytes(folder.SetupFile("Listb"), "Ann\r\n");
    ASSERT_TRUE(AddEntries(folder, SetupList::Player2Names, {"Ann"}).ok());
    EXPECT_EQ(Bytes("Listb"), "Ann\r\n");
    // A line after the closing "0" lines makes the Keys list unreadable for AddEntries, so the
    // call fails.
    WriteBytes(folder.SetupFile("List"), "A&B(Easy)\r\n0\r\n0\r\nX\r\n");
    EXPECT_FALSE(AddEntries(folder, SetupList::Keys, {"C&D(Easy)"}).ok());
}

// Only the temporaries named here and the Player Set temporary are deleted; the Keys list and the
// Player Set file stay byte for byte.
TEST_F(SetupListsTest, LeftoverTemporariesAreRemovedAndNothingElse) {
    WriteBytes(folder.SetupFile("List"), "A&B(Easy)\r\n0\r\n0\r\n");
    WriteBytes(folder.PlayerSetPath("A&B(Easy)"), "kept");
    for (const char* temp : {"List1", "Listaa", "Listbb", "Listcc"}) WriteBytes(folder.SetupFile(temp), "cut short");
    WriteBytes(folder.PlayerSetTemp(), "cut short");
    RemoveLeftoverTemporaries(folder);
    for (const char* temp : {"List1", "Listaa", "Listbb", "Listcc"}) EXPECT_FALSE(FileExists(folder.SetupFile(temp))) << temp;
    EXPECT_FALSE(FileExists(folder.PlayerSetTemp()));
    EXPECT_EQ(Bytes("List"), "A&B(Easy)\r\n0\r\n0\r\n");
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath("A&B(Easy)")), "kept");
}

// AppendEntry adds the entry without checking for a repeat, so "K" appears twice.
TEST_F(SetupListsTest, AppendEntryDoesNotLookFirst) {
    ASSERT_TRUE(EnsureSetList(folder).ok());
    ASSERT_TRUE(AppendEntry(folder, SetupList::Keys, "K").ok());
    ASSERT_TRUE(AppendEntry(folder, SetupList::Keys, "K").ok());
    EXPECT_EQ(*ReadEntries(folder, SetupList::Keys), (std::vector<std::string>{"K", "K"}));
}

TEST_F(SetupListsTest, ReadingLists) {
    struct Case {
        std::string bytes;
        std::vector<std::string> entries;
    };
    // A list reads the same with or without its closing lines and with LF instead of CRLF line
    // ends, and anything after the first "0" is ignored.
    for (const auto& c : {Case{"0\r\n0\r\n", {}}, Case{"a\r\nb\r\n0\r\n0\r\n", {"a", "b"}},
                          Case{"a\r\nb\r\n", {"a", "b"}},              // no closing "0" lines
                          Case{"a\r\n0\r\nafter\r\n0\r\n", {"a"}},     // the first "0" ends the list
                          Case{"a\nb\n0\n0\n", {"a", "b"}}}) {
        WriteBytes(folder.SetupFile("Listb"), c.bytes);
        auto entries = ReadEntries(folder, SetupList::Player2Names);
        ASSERT_TRUE(entries.ok());
        EXPECT_EQ(*entries, c.entries) << c.bytes;
    }
    auto none = ReadEntries(folder, SetupList::Player1Names);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(*ContainsEntry(folder, SetupList::Player1Names, "a"));
}

// Adding to a list that lacks its closing lines writes it back whole, with both "0" lines at the
// end.
TEST_F(SetupListsTest, AListWithoutItsEndLinesIsMendedByTheNextAdd) {
    WriteBytes(folder.SetupFile("Lista"), "a\r\n");
    ASSERT_TRUE(AddEntry(folder, SetupList::Player1Names, "b").ok());
    EXPECT_EQ(Bytes("Lista"), "a\r\nb\r\n0\r\n0\r\n");
}

TEST_F(SetupListsTest, LastSetIsRewrittenOnlyWhenItDiffers) {
    auto none = ReadLastSet(folder);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());

    ASSERT_TRUE(SaveLastSet(folder, {"Bob", "Ann", "Easy"}).ok());
    EXPECT_EQ(Bytes("Listc"), "Bob\r\nAnn\r\nEasy\r\n");
    const auto before = std::filesystem::last_write_time(folder.SetupFile("Listc"));
    // The inode number shows whether the file was replaced by a new one, which the write time
    // alone may not reveal.
    const auto inode = [&] { struct stat st{}; ::stat(folder.SetupFile("Listc").c_str(), &st); return st.st_ino; };
    const auto inodeBefore = inode();
    ASSERT_TRUE(SaveLastSet(folder, {"Bob", "Ann", "Easy"}).ok());
    EXPECT_EQ(inode(), inodeBefore);  // left alone
    EXPECT_EQ(std::filesystem::last_write_time(folder.SetupFile("Listc")), before);

    ASSERT_TRUE(SaveLastSet(folder, {"Bob", "Ann", "Hard"}).ok());
    EXPECT_EQ(**ReadLastSet(folder), (LastSet{"Bob", "Ann", "Hard"}));
}

// A last-set file with fewer than its three lines reads as no last set rather than as an error.
TEST_F(SetupListsTest, AShortLastSetFileReadsAsNone) {
    WriteBytes(folder.SetupFile("Listc"), "Bob\r\nAnn\r\n");
    auto last = ReadLastSet(folder);
    ASSERT_TRUE(last.ok());
    EXPECT_FALSE(last->has_value());
}

}  // namespace
}  // namespace tt::store
