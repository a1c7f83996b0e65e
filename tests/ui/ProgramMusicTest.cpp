// The music as the screens use it: PlayMusic/StopMusic reach the device, a
// looping piece is watched from the event loop, messages become message boxes.

#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "ui/screens/ProgramMusic.h"

namespace tt::ui {
namespace {

// A device with one piece slot: "status" answers while a piece is open.
class FakeDevice : public music::CommandDevice {
public:
    // Every command goes into the test's own log, so tests can count commands. With refuseOpen,
    // each "open" fails with code 7.
    explicit FakeDevice(std::vector<std::string>& log, bool refuseOpen = false) : log_(log), refuseOpen_(refuseOpen) {}
    int Send(const std::string& command, std::string& reply) override {
        log_.push_back(command);
        // rfind with position 0 only matches at the start, so this is a prefix test on the
        // command.
        if (command.rfind("open ", 0) == 0) {
            // Code 7 maps to the padded text in ErrorText; the test expects the message box to
            // show it without the spaces.
            if (refuseOpen_) return 7;
            open_ = true;
            return 0;
        }
        if (command == "close yada") open_ = false;
        if (command == "stop yada") playing_ = false;
        if (command.rfind("play yada", 0) == 0) playing_ = true;
        if (command == "status yada mode") {
            // While no piece is open, status fails with 3; otherwise the reply reports whether a
            // play came after the last stop.
            if (!open_) return 3;
            reply = playing_ ? "playing" : "stopped";
        }
        return 0;
    }
    std::string ErrorText(int code) override { return code == 7 ? "  not a MIDI file  " : "error"; }

private:
    std::vector<std::string>& log_;
    bool refuseOpen_;
    bool open_ = false;
    bool playing_ = false;
};

// Stands in for the path lookup: 0 when the file cannot be opened, otherwise the path itself,
// copied into buffer, with its length.
std::size_t SamePath(const std::string& path, std::string& buffer) {
    if (!std::ifstream(path)) return 0;
    buffer = path;
    return path.size();
}

class ProgramMusicTest : public ::testing::Test {
protected:
    std::string Piece() {
        const std::string path = dir.filePath(QStringLiteral("1.Mid")).toStdString();
        // Only the file's existence matters to SamePath; the four bytes are never read by the fake
        // device.
        std::ofstream(path) << "MThd";
        return path;
    }
    QTemporaryDir dir;
    std::vector<std::string> log;
    testing::MessageRecorder messages;
};

TEST_F(ProgramMusicTest, ALoopingPieceIsWatchedUntilItIsStopped) {
    ProgramMusic music(messages, std::make_unique<FakeDevice>(log), SamePath);
    music.PlayMusic(Piece(), true);
    EXPECT_TRUE(music.Watching());
    const auto countStatus = [&] { return std::count(log.begin(), log.end(), std::string("status yada mode")); };
    const auto before = countStatus();
    // qWaitFor runs the event loop, so status polls driven by a timer can arrive; two more within
    // 2000 ms show the watching repeats.
    EXPECT_TRUE(QTest::qWaitFor([&] { return countStatus() >= before + 2; }, 2000)) << "nobody watches the piece";

    music.StopMusic();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("close yada")), 2);  // PlayMusic's, then StopMusic's
    EXPECT_FALSE(music.Watching());
    const auto afterStop = log.size();
    // Three poll periods with no new commands show the watch timer is really gone, not just idle.
    QTest::qWait(3 * ProgramMusic::kPollMs);
    EXPECT_EQ(log.size(), afterStop) << "a stopped piece is still being watched";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProgramMusicTest, TheMusicsMessagesAreMessageBoxes) {
    ProgramMusic music(messages, std::make_unique<FakeDevice>(log), SamePath);
    // SamePath returns 0 for the absent file, which yields the information message and no
    // watching.
    music.PlayMusic(dir.filePath(QStringLiteral("missing.Mid")).toStdString(), true);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Invalid Filename or Error."));
    EXPECT_EQ(messages.shown[0].flags, kMbInformation);
    EXPECT_FALSE(music.Watching());

    // This second player shares log and messages with the first, so its message is the second one
    // recorded.
    ProgramMusic refusing(messages, std::make_unique<FakeDevice>(log, true), SamePath);
    refusing.PlayMusic(Piece(), true);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("not a MIDI file"));
    EXPECT_EQ(messages.shown[1].flags, kMbExclamation);
    EXPECT_FALSE(refusing.Watching());
}

}  // namespace
}  // namespace tt::ui
