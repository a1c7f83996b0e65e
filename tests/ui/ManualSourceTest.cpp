// Help's manual is the page the build made from docs/manual.md, the same file
// a system install puts among the program's documentation (that this file is
// what docs/manual.md makes now is the CTest manual_source; that the package
// installs it, tests/package/package-test.sh). And every link within the
// manual leads to a place in it.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <string>

namespace {

QByteArray Contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The targets of the page's links to itself ("#name") that no anchor (a name
// or an id) of the page carries, in the order they first come, joined by ", ".
std::string LinksWithoutAnchor(const QString& page) {
    QSet<QString> anchors;
    static const QRegularExpression anchor(QStringLiteral(R"re(\b(?:name|id)="([^"]*)")re"));
    for (const QRegularExpressionMatch& m : anchor.globalMatch(page)) anchors.insert(m.captured(1));
    QStringList missing;
    static const QRegularExpression link(QStringLiteral(R"re(\bhref="#([^"]*)")re"));
    for (const QRegularExpressionMatch& m : link.globalMatch(page))
        if (!anchors.contains(m.captured(1)) && !missing.contains(m.captured(1))) missing << m.captured(1);
    return missing.join(QStringLiteral(", ")).toStdString();
}

TEST(ManualSourceTest, HelpShowsThePageTheBuildMadeFromTheMarkdown) {
    const QByteArray shown = Contents(QStringLiteral(":/help/manual.html"));
    const QByteArray built = Contents(QStringLiteral(TT_MANUAL_HTML));
    ASSERT_FALSE(shown.isEmpty()) << "no :/help/manual.html among the program's resources";
    ASSERT_FALSE(built.isEmpty()) << "no " << TT_MANUAL_HTML;
    EXPECT_TRUE(shown == built) << ":/help/manual.html is not " << TT_MANUAL_HTML;
}

TEST(ManualSourceTest, TheLinkCheckFindsALinkWithoutItsAnchor) {
    const QString page = QStringLiteral(R"(<a href="#keys">Keys</a> <a href="#data">Data</a> <a href="#keys">again</a>)"
                                        R"( <h2><a name="keys"></a>Keys</h2> <h2 id="top">Top</h2> <a href="#top">up</a>)"
                                        R"( <a href="#gone">x</a> <a href="https://example.com/#data">out</a>)");
    EXPECT_EQ(LinksWithoutAnchor(page), "data, gone");
}

// Every picture the page shows is compiled in beside it, where Help finds it.
TEST(ManualSourceTest, EveryPictureTheManualShowsIsThere) {
    const QString page = QString::fromUtf8(Contents(QStringLiteral(":/help/manual.html")));
    static const QRegularExpression picture(QStringLiteral(R"re(<img src="([^"]*)")re"));
    int pictures = 0;
    for (const QRegularExpressionMatch& m : picture.globalMatch(page)) {
        ++pictures;
        EXPECT_FALSE(Contents(QStringLiteral(":/help/") + m.captured(1)).isEmpty()) << m.captured(1).toStdString();
    }
    EXPECT_GE(pictures, 2);
}

TEST(ManualSourceTest, EveryLinkWithinTheManualLeadsToAPlaceInIt) {
    const QString page = QString::fromUtf8(Contents(QStringLiteral(":/help/manual.html")));
    ASSERT_GE(page.count(QStringLiteral("href=\"#")), 8) << "the contents' links";
    EXPECT_EQ(LinksWithoutAnchor(page), "");
}

}  // namespace
