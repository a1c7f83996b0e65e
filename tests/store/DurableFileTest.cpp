// The one rule of every change to a file: a failure before the commit point
// leaves the file as it was and is an error; a failed folder flush after it is
// a warning and the change is done.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "store/DurableFile.h"
#include "support/FaultHook.h"
#include "support/TempFolder.h"

namespace tt::store {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

const char* Name(FileStep step) {
    switch (step) {
        case FileStep::Create: return "create";
        case FileStep::Open: return "open";
        case FileStep::Write: return "write";
        case FileStep::FlushFile: return "flush file";
        case FileStep::Close: return "close";
        case FileStep::Rename: return "rename";
        case FileStep::Truncate: return "truncate";
        case FileStep::Remove: return "remove";
        case FileStep::FlushFolder: return "flush folder";
    }
    return "?";
}

using Hook = testing_support::FaultHook;

// The names in a folder, to see that no temporary is left behind.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DurableFile, EveryStepBeforeTheCommitPointFailsCleanlyAndAFolderFlushAfterItOnlyWarns) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "f";
    const std::string before = "old\r\n";
    struct Case {
        const char* name;
        std::function<Change()> change;
        std::optional<std::string> after;  // nothing: the file is gone
        FileStep commit;                   // the step after which the change is done
    };
    const std::vector<Case> cases = {
        {"replace", [&] { return ReplaceFile(file, tmp.path() / "Temp", "new\r\n"); }, "new\r\n", FileStep::Rename},
        {"replace a chosen file", [&] { return ReplaceChosenFile(file, "new\r\n"); }, "new\r\n", FileStep::Rename},
        {"append", [&] { return AppendToFile(file, "more\r\n"); }, "old\r\nmore\r\n", FileStep::FlushFile},
        {"truncate", [&] { return TruncateFile(file, 2); }, "ol", FileStep::FlushFile},
        {"remove", [&] { return RemoveFile(file); }, std::nullopt, FileStep::Remove},
    };
    for (const auto& c : cases) {
        // The steps the change makes when nothing fails.
        WriteBytes(file, before);
        std::vector<FileStep> steps;
        {
            Hook log([&](FileStep step, const fs::path&) {
                steps.push_back(step);
                return 0;
            });
            ASSERT_TRUE(c.change().ok()) << c.name;
        }
        const auto commit = std::find(steps.begin(), steps.end(), c.commit);
        ASSERT_NE(commit, steps.end()) << c.name;
        ASSERT_EQ(steps.back(), c.commit == FileStep::FlushFile ? FileStep::Close : FileStep::FlushFolder) << c.name;
        for (std::size_t failing = 0; failing < steps.size(); ++failing) {
            SCOPED_TRACE(std::string(c.name) + ", failing step " + std::to_string(failing) + " (" + Name(steps[failing]) + ")");
            WriteBytes(file, before);
            std::size_t step = 0;
            Change changed = [&] {
                Hook fail([&](FileStep, const fs::path&) { return step++ == failing ? EIO : 0; });
                return c.change();
            }();
            const bool done = failing > static_cast<std::size_t>(commit - steps.begin());
            ASSERT_EQ(changed.ok(), done) << (changed.ok() ? "" : changed.error().message);
            if (done) {
                if (steps[failing] == FileStep::FlushFolder)
                    EXPECT_NE(changed->warning.find("Could not flush the folder"), std::string::npos) << changed->warning;
                else
                    EXPECT_EQ(changed->warning, "");
                if (c.after)
                    EXPECT_EQ(ReadBytes(file), *c.after);
                else
                    EXPECT_FALSE(fs::exists(file));
            } else {
                EXPECT_NE(changed.error().message.find("Input/output error"), std::string::npos) << changed.error().message;
                EXPECT_EQ(ReadBytes(file), before);
            }
            EXPECT_EQ(Names(tmp.path()), c.after || !done ? std::vector<std::string>{"f"} : std::vector<std::string>{});
        }
    }
}

// A file the person chose may sit among other files: the temporary takes a
// name nobody uses, and nothing else there is touched.
TEST(DurableFile, AChosenFileIsWrittenBesideWhatIsThereAndALinkIsReplacedNotFollowed) {
    TempFolder tmp;
    const fs::path target = tmp.path() / "Results.csv";
    WriteBytes(tmp.path() / "outside", "precious");
    fs::create_symlink(tmp.path() / "outside", target);
    auto written = ReplaceChosenFile(target, "a,b\r\n");
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(ReadBytes(target), "a,b\r\n");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadBytes(tmp.path() / "outside"), "precious");
    EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"Results.csv", "outside"}));

    fs::create_directory(tmp.path() / "Folder.csv");
    auto refused = ReplaceChosenFile(tmp.path() / "Folder.csv", "x");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("Folder.csv"), std::string::npos) << refused.error().message;
    EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"Folder.csv", "Results.csv", "outside"}));
}

// Appending and shortening change only a regular file: a FIFO would keep the
// program waiting, a link would lead out of the folder.
TEST(DurableFile, OnlyARegularFileIsAppendedToOrShortened) {
    TempFolder tmp;
    WriteBytes(tmp.path() / "outside", "precious");
    fs::create_symlink(tmp.path() / "outside", tmp.path() / "link");
    ASSERT_EQ(::mkfifo((tmp.path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(tmp.path() / "folder");
    for (const char* name : {"link", "fifo", "folder", "none"}) {
        EXPECT_FALSE(AppendToFile(tmp.path() / name, "x").ok()) << name;
        EXPECT_FALSE(TruncateFile(tmp.path() / name, 0).ok()) << name;
    }
    EXPECT_EQ(ReadBytes(tmp.path() / "outside"), "precious");
}

}  // namespace
}  // namespace tt::store
