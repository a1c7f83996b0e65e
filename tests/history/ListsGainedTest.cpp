// What an import's journal and a merge's record say the lists gain: their
// lines read back as written, escaped or not as the record writes its fields,
// and a line badly written is told from one that names no list.

#include <gtest/gtest.h>

#include "history/HistoryFile.h"
#include "history/ListsGained.h"

namespace tt::history {
namespace {

ListsGained Sample() {
    return ListsGained({"Bob&Ann(Easy)", "Rob&Ann(Hard)"}, {"Bob", "Rob"}, {"Ann"}, store::LastSet{"Rob", "Ann", "Hard"});
}

std::vector<std::vector<std::string_view>> Split(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string_view>> out;
    for (const auto& line : lines) out.push_back(SplitTabs(line));
    return out;
}

TEST(ListsGained, ItsLinesNameEachListInTurnThenListcAndReadBackAsWritten) {
    const ListsGained gained = Sample();
    const std::vector<std::string> expected{"List\tBob&Ann(Easy)", "List\tRob&Ann(Hard)", "Lista\tBob", "Lista\tRob",
                                            "Listb\tAnn", "Listc\tRob\tAnn\tHard"};
    for (bool escaped : {false, true}) {
        const auto lines = gained.Lines(escaped);
        EXPECT_EQ(lines, expected) << escaped;
        ListsGained back;
        for (const auto& f : Split(lines)) EXPECT_EQ(back.ReadLine(f, escaped), ListsGained::Read::Entry) << f[0];
        EXPECT_EQ(back.Lines(escaped), lines);
    }
}

TEST(ListsGained, AnEscapedRecordKeepsATabOrBackslashInAName) {
    const ListsGained gained({}, {"Bo\\b"}, {}, store::LastSet{"Bo\\b", "A\tnn", "Easy"});
    const auto lines = gained.Lines(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"Lista\tBo\\\\b", "Listc\tBo\\\\b\tA\\tnn\tEasy"}));
    ListsGained back;
    for (const auto& f : Split(lines)) ASSERT_EQ(back.ReadLine(f, true), ListsGained::Read::Entry);
    EXPECT_EQ(back.listed[1], gained.listed[1]);
    ASSERT_TRUE(back.last);
    EXPECT_EQ(back.last->player2, "A\tnn");
}

TEST(ListsGained, LinesThatNameNoListOrAreBadlyWrittenAreToldApart) {
    struct Case {
        std::string line;
        bool escaped;
        ListsGained::Read read;
    };
    const Case cases[] = {
        {"set\tBob&Ann(Easy)", false, ListsGained::Read::NotOne},
        {"List\tBob&Ann(Easy)\textra", false, ListsGained::Read::NotOne},
        {"Listd\tBob", true, ListsGained::Read::NotOne},
        {"List\t..", false, ListsGained::Read::Damaged},       // not a plain file name
        {"Lista\tBo\\qb", true, ListsGained::Read::Damaged},   // no such escape
        {"Listc\tBob\tAnn\\", true, ListsGained::Read::NotOne},  // three fields: not a Listc line
        {"Listc\tBob\tAnn\tEa\\sy", true, ListsGained::Read::Damaged},
    };
    for (const Case& c : cases) {
        ListsGained gained;
        EXPECT_EQ(gained.ReadLine(SplitTabs(c.line), c.escaped), c.read) << c.line;
    }
    // A second Listc line is not one the record holds.
    ListsGained gained;
    ASSERT_EQ(gained.ReadLine(SplitTabs("Listc\tBob\tAnn\tEasy"), false), ListsGained::Read::Entry);
    EXPECT_EQ(gained.ReadLine(SplitTabs("Listc\tRob\tAnn\tEasy"), false), ListsGained::Read::NotOne);
}

}  // namespace
}  // namespace tt::history
