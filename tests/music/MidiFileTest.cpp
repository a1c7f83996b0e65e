/*
 * Checks ParseMidiFile on byte vectors built in place. Header, Chunk and Join put together a
 * Standard MIDI File from a header, tagged chunks and track bodies. The tests compare the parsed
 * MidiSong's format, track count, totals in ticks and seconds, and event timings with values
 * worked out by hand. The MidiFileRefuses cases feed damaged files and require a failed Result
 * whose message holds a given phrase, so each phrase must stay in the parser's error texts.
 */
#include "music/MidiFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MusicFakes.h"

namespace tt::music {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the 14-byte header: the tag, a length of 6, then format, track count and division as
// big-endian 16-bit values. Division 96 becomes the bytes 0 and 96; 0xE728 becomes 0xE7 and 0x28.
Bytes Header(int format, int tracks, int division) {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6,
            static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format),
            static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks),
            static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)};
}

// The size is written as a big-endian 32-bit count, so a three-byte body gets the size bytes 0, 0,
// 0, 3. Only the first four characters of tag are copied.
Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes out(tag, tag + 4);
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(size >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(MidiFile, ReadsTheTinyFile) {
    const Result<MidiSong> song = ParseMidiFile(testing::TinyMidi(96));
    ASSERT_TRUE(song.ok()) << song.error().message;
    EXPECT_EQ(song->format, 0);
    EXPECT_EQ(song->trackCount, 1);
    EXPECT_EQ(song->totalTicks, 96u);
    EXPECT_DOUBLE_EQ(song->seconds, 0.5);  // a quarter note at 120 beats a minute
    ASSERT_EQ(song->events.size(), 2u);
    EXPECT_TRUE(song->events[0].IsNoteOn());
    // endSeconds on a note on is when its note ends, here at the note off 96 ticks later.
    EXPECT_DOUBLE_EQ(song->events[0].endSeconds, 0.5);
    EXPECT_TRUE(song->events[1].IsNoteOff());
}

// Tempo changes in the first track time the second; running status; an unknown chunk is skipped.
TEST(MidiFile, FollowsTheTempoMapAcrossTracks) {
    const Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 1 s a quarter
                             0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  // at tick 96: 0.25 s a quarter
                             0x00, 0xFF, 0x2F, 0x00};
    const Bytes notes = {0x00, 0xC1, 0x05,              // program change, one data byte
                         0x00, 0x91, 60, 100,           // note on
                         0x81, 0x40, 62, 90,            // tick 192, running status: another note on
                         0x00, 60, 0,                   // running status, velocity 0: the first note ends
                         0x60, 0x81, 62, 0,             // tick 288: note off
                         0x00, 0xFF, 0x2F, 0x00};
    // The unknown XFIH chunk sits between the header and the tracks, so it must be skipped by its
    // declared size before the tracks are read.
    const Bytes file = Join({Header(1, 2, 96), Chunk("XFIH", {1, 2, 3}), Chunk("MTrk", conductor),
                             Chunk("MTrk", notes)});
    const Result<MidiSong> song = ParseMidiFile(file);
    ASSERT_TRUE(song.ok()) << song.error().message;
    // The notes track's deltas add up to 0 + 192 + 0 + 96. The bytes 0x81 0x40 read as 1 × 128 +
    // 64 = 192.
    EXPECT_EQ(song->totalTicks, 288u);
    // With division 96, ticks 0 to 96 take 1 s at the first tempo. Ticks 96 to 288 take 192 × 0.25
    // / 96 = 0.5 s at the second.
    EXPECT_DOUBLE_EQ(song->seconds, 1.0 + 0.25 + 0.25);
    // Five is the notes track's channel events, program change included, so the tempo and
    // end-of-track meta events are not counted among them.
    ASSERT_EQ(song->events.size(), 5u);
    EXPECT_DOUBLE_EQ(song->events[2].seconds, 1.25);  // tick 192
    EXPECT_DOUBLE_EQ(song->events[1].endSeconds, 1.25);
    EXPECT_DOUBLE_EQ(song->events[2].endSeconds, 1.5);
}

TEST(MidiFile, TimesAFrameDivision) {
    // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
    const Bytes track = {0x00, 0x90, 60, 100, 0x83, 0x74, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};  // 500 ticks
    // The note off comes 0x83 0x74 = 3 × 128 + 116 = 500 ticks in, which is half a second at 1000
    // ticks a second.
    const Result<MidiSong> song = ParseMidiFile(Join({Header(0, 1, 0xE728), Chunk("MTrk", track)}));
    ASSERT_TRUE(song.ok()) << song.error().message;
    EXPECT_DOUBLE_EQ(song->seconds, 0.5);
}

struct BadFile {
    const char* name;
    Bytes bytes;
    const char* reason;
};

class MidiFileRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(MidiFileRefuses, WithTheReason) {
    const Result<MidiSong> song = ParseMidiFile(GetParam().bytes);
    ASSERT_FALSE(song.ok());
    // A substring check, so the parser's wording may grow around each phrase as long as it keeps
    // the phrase.
    EXPECT_NE(song.error().message.find(GetParam().reason), std::string::npos) << song.error().message;
}

// Wraps body as the only track of a format 0 file with division 96, so the cases that use it are
// damaged only inside the track.
Bytes Track(const Bytes& body) { return Join({Header(0, 1, 96), Chunk("MTrk", body)}); }
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ChunkPastTheEnd declares a 100-byte track with 4 bytes behind it. DeltaTooLong has five delta
// bytes, the first four with the high bit set. MetaPastTheChunk and SysexPastTheChunk declare
// lengths of 16 and 5 with fewer bytes left. TempoOfTheWrongSize gives its tempo two data bytes,
// not the three used above.
INSTANTIATE_TEST_SUITE_P(
    Faults, MidiFileRefuses,
    ::testing::Values(
        BadFile{"Empty", {}, "no header"},
        BadFile{"PlainText", Text("Tolvek Tourney is not a song, it is a score keeper."), "no header"},
        BadFile{"OnlyTheMagicWord", Join({Text("MThd"), Text("this is really a text file")}), "header length"},
        BadFile{"ShortHeader", {'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 1, 0, 96}, "header length"},
        BadFile{"UnknownFormat", Join({Header(3, 1, 96), Chunk("MTrk", {0, 0xFF, 0x2F, 0})}), "format 3"},
        BadFile{"NoTracks", Header(1, 0, 96), "no tracks"},
        BadFile{"Format0WithTwoTracks", Header(0, 2, 96), "format 0"},
        BadFile{"DivisionZero", Join({Header(0, 1, 0), Chunk("MTrk", {0, 0xFF, 0x2F, 0})}), "division of zero"},
        BadFile{"BadFrameRate", Join({Header(0, 1, 0xE928), Chunk("MTrk", {0, 0xFF, 0x2F, 0})}), "time division"},
        BadFile{"TrackMissing", Header(0, 1, 96), "0 of 1 tracks"},
        BadFile{"ChunkPastTheEnd", Join({Header(0, 1, 96), Text("MTrk"), {0, 0, 0, 100, 0, 0x90, 60, 100}}),
                "past the end"},
        BadFile{"CutInsideAnEvent", Track({0x00, 0x90, 60}), "inside an event"},
        BadFile{"DeltaTooLong", Track({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100}), "delta time"},
        BadFile{"DataWithoutStatus", Track({0x00, 60, 100}), "without a status"},
        BadFile{"StatusForData", Track({0x00, 0x90, 0x90, 100}), "where data"},
        BadFile{"SystemCommonInAFile", Track({0x00, 0xF2, 0x00, 0x00}), "no place in a file"},
        BadFile{"MetaPastTheChunk", Track({0x00, 0xFF, 0x01, 0x10, 'a'}), "meta event"},
        BadFile{"TempoOfTheWrongSize", Track({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}), "tempo"},
        BadFile{"SysexPastTheChunk", Track({0x00, 0xF0, 0x05, 0x7E, 0xF7}), "system exclusive"}),
    [](const ::testing::TestParamInfo<BadFile>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tt::music
