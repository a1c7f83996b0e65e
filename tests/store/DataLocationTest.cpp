/*
 * Checks where the program finds its own files and keeps its data. ChooseDataLocation is given
 * facts by hand, while LocateData reads a real temporary folder tree. A writable folder of the
 * program's own keeps Data beside the executable. Otherwise data goes under XDG_DATA_HOME when
 * that path is absolute, or else under the home's .local/share, and an installed program's files
 * come from the prefix's share folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "store/DataLocation.h"
#include "support/TempFolder.h"

namespace tt::store {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

TEST(ChooseDataLocation, BesideTheExecutableOnlyInAWritableProgramFolderOfItsOwn) {
    const fs::path program = "/opt/tt/TolvekTourney";
    const fs::path bin = "/usr/bin";
    struct Case {
        const char* what;
        fs::path folder;
        LocationFacts facts;
        fs::path programFiles;
        fs::path data;
        bool beside;
    };
    // The facts' first flag is set only in the cases labelled installed, and the second when the
    // folder is writable. A relative XDG_DATA_HOME such as "x/data" is passed over for the home's
    // .local/share, and an installed program never keeps data beside itself, even when run as
    // root.
    const Case cases[] = {
        {"portable, writable", program, {false, true, "/x/data", "/home/ann"}, program, program / "Data", true},
        {"portable, read-only, XDG_DATA_HOME set", program, {false, false, "/x/data", "/home/ann"}, program,
         "/x/data/tolvek-tourney/Data", false},
        {"portable, read-only, XDG_DATA_HOME unset", program, {false, false, "", "/home/ann"}, program,
         "/home/ann/.local/share/tolvek-tourney/Data", false},
        {"portable, read-only, XDG_DATA_HOME relative", program, {false, false, "x/data", "/home/ann"}, program,
         "/home/ann/.local/share/tolvek-tourney/Data", false},
        {"installed, read-only", bin, {true, false, "", "/home/ann"}, "/usr/share/tolvek-tourney",
         "/home/ann/.local/share/tolvek-tourney/Data", false},
        {"installed, writable (root)", bin, {true, true, "/root/xdg", "/root"}, "/usr/share/tolvek-tourney",
         "/root/xdg/tolvek-tourney/Data", false},
    };
    for (const Case& c : cases) {
        const DataLocation where = ChooseDataLocation(c.folder, c.facts);
        EXPECT_EQ(where.programFiles, c.programFiles) << c.what;
        EXPECT_EQ(where.data, c.data) << c.what;
        EXPECT_EQ(where.beside, c.beside) << c.what;
    }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, because the setenv or unsetenv below may
        // change what getenv's pointer refers to.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back the earlier value, or unsets the variable if it had none, so later tests see the
    // environment unchanged.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(LocateData, TellsAnInstalledProgramFromAProgramFolderByWhereItsMusicIs) {
    TempFolder tmp;
    const fs::path xdg = tmp.path() / "xdg";
    // It is set before any LocateData call, so the installed case's data lands inside tmp, at
    // tmp/xdg/tolvek-tourney/Data.
    ScopedEnv env("XDG_DATA_HOME", xdg.c_str());

    const fs::path portable = tmp.path() / "TolvekTourney";
    // A Mid folder beside the executable marks this as a program folder of its own.
    fs::create_directories(portable / "Mid");
    const DataLocation own = LocateData(portable);
    EXPECT_TRUE(own.beside);
    EXPECT_EQ(own.programFiles, portable);
    EXPECT_EQ(own.data, portable / "Data");

    const fs::path prefix = tmp.path() / "usr";
    fs::create_directories(prefix / "bin");
    // Here Mid sits under share/tolvek-tourney and not beside bin, and that is what marks the
    // install.
    fs::create_directories(prefix / "share" / "tolvek-tourney" / "Mid");
    const DataLocation installed = LocateData(prefix / "bin");
    EXPECT_FALSE(installed.beside);
    EXPECT_EQ(installed.programFiles, prefix / "share" / "tolvek-tourney");
    EXPECT_EQ(installed.data, xdg / "tolvek-tourney" / "Data");

    // A bare executable in a writable folder keeps its data beside it, as it always did.
    const fs::path bare = tmp.path() / "bare";
    fs::create_directories(bare);
    EXPECT_EQ(LocateData(bare).data, bare / "Data");

    CreateFoldersAboveData(installed);
    EXPECT_TRUE(fs::is_directory(xdg / "tolvek-tourney"));
    EXPECT_FALSE(fs::exists(installed.data));  // Data/ itself is DataFolder's to make
}

}  // namespace
}  // namespace tt::store
