// The Rivalry screen's module is a Qt plugin: anything else in its place, or a
// module that does not fit this program, gives the reason it cannot be opened
// and none of its code runs.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ui/rivalry/RivalryMenu.h"
#include "ui/rivalry/RivalryModule.h"

namespace tt::ui {
namespace {

QString BesideTheProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tolvek-tourney-rivalry.so"); }

// The module as it was built, marked as built for a later Qt than this one.
QString ForALaterQt(const QTemporaryDir& dir) {
    QFile built(BesideTheProgram());
    EXPECT_TRUE(built.open(QIODevice::ReadOnly));
    QByteArray bytes = built.readAll();
    // The plugin's ELF note: its name, then version, Qt major, Qt minor.
    const qsizetype note = bytes.indexOf(QByteArray("qt-project!", 12));
    EXPECT_GE(note, 0);
    if (note >= 0) bytes[note + 14] = 99;
    const QString path = dir.filePath(QStringLiteral("later-qt.so"));
    QFile later(path);
    EXPECT_TRUE(later.open(QIODevice::WriteOnly));
    later.write(bytes);
    return path;
}

QString Text(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("text.so"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    return path;
}

TEST(RivalryModuleTest, AnythingButTheModuleGivesTheReason) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QString path;
        QString says;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("tolvek-tourney-rivalry.so")), QStringLiteral("No such file or directory")},
        {"not a library", Text(dir), QStringLiteral("not a valid ELF object")},
        {"another plugin", QStringLiteral(TT_TEST_OtherPlugin), QStringLiteral("is not the Rivalry screen")},
        {"built for another Qt", ForALaterQt(dir), QStringLiteral("incompatible Qt library")},
        {"needs what the program does not offer", QStringLiteral(TT_TEST_UnresolvedModule),
         QStringLiteral("undefined symbol: tt_test_not_offered_by_the_program")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(LoadRivalryModule(c.path, error), nullptr);
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
    }
}

TEST(RivalryModuleTest, TheModuleBesideTheProgramLoads) {
    QString error;
    EXPECT_NE(LoadRivalryModule(BesideTheProgram(), error), nullptr);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

}  // namespace
}  // namespace tt::ui
