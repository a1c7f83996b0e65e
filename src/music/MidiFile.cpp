/*
 * Parses a Standard MIDI File held in memory in two stages. ReadTracks walks the chunks and hands
 * each MTrk to ReadTrack, whose Reader is bounded to that chunk; together they collect every
 * channel message and tempo change of all tracks, each stamped with its absolute tick. PlaceInTime
 * then sorts both lists by tick and converts ticks to seconds, either at a fixed rate for
 * frame-based divisions or through the tempo map. It also pairs each note-on with its note-off.
 * Any structural fault ends the parse at once, with an error text built by Fail.
 */
#include "music/MidiFile.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace tt::music {
namespace {

// One channel message with its absolute tick from the start of its own track; the lists from all
// tracks are merged only when sorted in PlaceInTime.
struct TimedEvent {
    std::uint32_t tick;
    MidiEvent event;
};

// A tempo change at an absolute tick; tempos from every track form one map, whichever track holds
// them.
struct Tempo {
    std::uint32_t tick;
    std::uint32_t microsPerQuarter;
};

// Reads bytes of one chunk, failing instead of reading past its end.
class Reader {
public:
    // The offsets are into the whole file; `end` must not pass bytes.size(), which ReadTracks
    // checks before building a Reader.
    Reader(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), pos_(begin), end_(end) {}

    bool AtEnd() const { return pos_ >= end_; }
    std::size_t Remaining() const { return end_ - pos_; }

    bool Byte(std::uint8_t& out) {
        if (pos_ >= end_) return false;
        out = bytes_[pos_++];
        return true;
    }
    bool Peek(std::uint8_t& out) const {
        if (pos_ >= end_) return false;
        out = bytes_[pos_];
        return true;
    }
    // A variable-length quantity: at most four bytes, seven bits each.
    bool VarLength(std::uint32_t& out) {
        // Each byte adds seven bits below those already read. For example, 0x81 0x00 gives 1, then
        // (1 << 7) | 0 = 128. A fourth byte that still has its high bit set is refused, so the
        // largest value is 0x0FFFFFFF.
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b)) return false;
            out = (out << 7) | (b & 0x7Fu);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    bool Skip(std::uint32_t count) {
        if (count > Remaining()) return false;
        pos_ += count;
        return true;
    }
    bool Read(std::uint32_t count, std::vector<std::uint8_t>& out) {
        if (count > Remaining()) return false;
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
        pos_ += count;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_;
    std::size_t end_;
};

// Big-endian; the caller guarantees that `at + 3` lies inside `b`, for example bytes 00 00 00 06
// give 6.
std::uint32_t Big32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

int Big16(std::span<const std::uint8_t> b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

// Compares exactly four characters, so the caller must have four bytes at `at`.
bool IsTag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::uint8_t x) { return static_cast<std::uint8_t>(c) == x; });
}

Error Fail(const std::string& why) { return Error{"not a Standard MIDI File: " + why}; }

// Reads one track chunk; returns an empty text on success, else the fault.
std::string ReadTrack(Reader reader, std::vector<TimedEvent>& events, std::vector<Tempo>& tempos,
                      std::uint32_t& endTick) {
    // Delta times accumulate from the start of this track only; each track starts again at tick 0.
    std::uint32_t tick = 0;
    // A running status of 0 means that none has been seen yet. Only channel messages set it;
    // system exclusive and meta events leave it as it was.
    std::uint8_t running = 0;
    while (!reader.AtEnd()) {
        std::uint32_t delta = 0;
        if (!reader.VarLength(delta)) return "bad or cut-off delta time";
        tick += delta;
        std::uint8_t status = 0;
        // Peeked, not read: under running status this byte is the first data byte and must stay
        // for the data loop.
        if (!reader.Peek(status)) return "track ends inside an event";
        if (status & 0x80) {
            std::uint8_t skipped = 0;
            (void)reader.Byte(skipped);
        } else if (running == 0) {
            return "data byte without a status byte";
        } else {
            status = running;
        }

        if (status < 0xF0) {
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, so their
            // data2 stays 0; every other channel message carries two.
            const int dataCount = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
            std::uint8_t data[2] = {0, 0};
            for (int i = 0; i < dataCount; ++i) {
                if (!reader.Byte(data[i])) return "track ends inside an event";
                if (data[i] & 0x80) return "status byte where data was expected";
            }
            running = status;
            MidiEvent event;
            event.status = status;
            event.data1 = data[0];
            event.data2 = data[1];
            events.push_back({tick, event});
        } else if (status == 0xF0 || status == 0xF7) {
            // System exclusive bodies are checked for length and skipped; they never reach the
            // song.
            std::uint32_t length = 0;
            if (!reader.VarLength(length) || !reader.Skip(length)) return "cut-off system exclusive message";
        } else if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            std::vector<std::uint8_t> data;
            // A meta type with its high bit set is refused, and the body must lie wholly within
            // the chunk.
            if (!reader.Byte(type) || (type & 0x80) || !reader.VarLength(length) || !reader.Read(length, data)) {
                return "cut-off meta event";
            }
            if (type == 0x51) {
                if (length != 3) return "tempo event of the wrong size";
                // Three big-endian bytes give the microseconds per quarter note; for example, 07
                // A1 20 gives 500000, half a second.
                const std::uint32_t micros = (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2];
                if (micros == 0) return "tempo of zero";
                tempos.push_back({tick, micros});
            } else if (type == 0x2F) {
                // Bytes after the end-of-track event are ignored, and the track's end is the tick
                // of this event.
                break;  // end of track
            }
        } else {
            // Reached for 0xF1 to 0xFE apart from 0xF7, that is, real-time and common messages
            // that a file may not hold.
            return "status byte that has no place in a file";
        }
    }
    endTick = tick;
    return {};
}

// The seconds one tick lasts where the division counts frames; 0 where it
// counts quarter notes (the tempo map decides). Nothing for a division that
// is neither.
std::optional<double> SecondsPerFrameTick(int division) {
    // With the high bit clear the word counts ticks per quarter note, and 0 returns as "use the
    // tempo map". A zero count is not a valid division.
    if (!(division & 0x8000)) return division == 0 ? std::nullopt : std::optional<double>(0.0);
    // The high byte holds the frames per second negated, in two's complement. For example, 0xE728
    // has a high byte of 0xE7, which is -25, so 25 fps; the low byte 0x28 gives 40 ticks per
    // frame, so one tick lasts 1/(25·40) = 0.001 s.
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    const int ticksPerFrame = division & 0xFF;
    if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30) ||
        ticksPerFrame == 0)
        return std::nullopt;
    // 29 stands for the drop-frame rate of 30000/1001, about 29.97 frames per second.
    const double rate = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
    return 1.0 / (rate * ticksPerFrame);
}

// Every track chunk from `pos` on, their events and tempo changes gathered;
// chunks of other kinds are passed over.
Status ReadTracks(std::span<const std::uint8_t> bytes, std::size_t pos, MidiSong& song, std::vector<TimedEvent>& timed,
                  std::vector<Tempo>& tempos) {
    int tracksRead = 0;
    // Counts only MTrk chunks toward trackCount; chunks of other kinds are skipped but must still
    // lie wholly within the file.
    while (tracksRead < song.trackCount) {
        if (bytes.size() - pos < 8) {
            return Fail("only " + std::to_string(tracksRead) + " of " + std::to_string(song.trackCount) + " tracks");
        }
        const std::uint32_t length = Big32(bytes, pos + 4);
        // Compared against the bytes that remain rather than by adding to `pos`, so a huge length
        // cannot wrap around; after this, `pos + 8 + length` stays within the file.
        if (length > bytes.size() - pos - 8) return Fail("a chunk runs past the end of the file");
        if (IsTag(bytes, pos, "MTrk")) {
            std::uint32_t endTick = 0;
            const std::string fault = ReadTrack(Reader(bytes, pos + 8, pos + 8 + length), timed, tempos, endTick);
            if (!fault.empty()) return Fail("track " + std::to_string(tracksRead + 1) + ": " + fault);
            // The song ends where its longest track ends, counted in ticks.
            song.totalTicks = std::max(song.totalTicks, endTick);
            ++tracksRead;
        }
        pos += 8 + length;
    }
    return Status::Ok();
}

// The song's events in time order, each with its time in seconds and, for a
// note-on, when its note-off comes (the song's end where none does).
void PlaceInTime(MidiSong& song, std::vector<TimedEvent>& timed, std::vector<Tempo>& tempos, double secondsPerFrameTick) {
    // The sort is stable, so tempos at the same tick keep the order of the file, and the last of
    // them is the one in force after that tick.
    std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    const double ticksPerQuarter = song.division;
    // Walks the tempo map from the start on every call and adds each segment's ticks at that
    // segment's tempo. For example, with 480 ticks per quarter, 500000 µs up to tick 960 and
    // 250000 µs after it, tick 1440 gives 960·0.5/480 + 480·0.25/480 = 1.25 s.
    auto toSeconds = [&](std::uint32_t tick) {
        // A frame-based division makes time linear in ticks, and every tempo event is then
        // ignored.
        if (secondsPerFrameTick > 0) return tick * secondsPerFrameTick;
        double seconds = 0;
        std::uint32_t at = 0;
        std::uint32_t micros = 500000;  // 120 beats a minute until the first tempo event
        for (const Tempo& tempo : tempos) {
            if (tempo.tick >= tick) break;
            seconds += (tempo.tick - at) * (micros / 1e6) / ticksPerQuarter;
            at = tempo.tick;
            micros = tempo.microsPerQuarter;
        }
        return seconds + (tick - at) * (micros / 1e6) / ticksPerQuarter;
    };

    // The sort is stable, and `timed` was filled track by track, so events at the same tick keep
    // the order of their tracks and, within a track, the order of the file.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
    song.seconds = toSeconds(song.totalTicks);
    song.events.reserve(timed.size());
    // Pairing is first in, first out for each channel and key, so overlapping notes on the same
    // key end in the order in which they started.
    std::map<int, std::deque<std::size_t>> sounding;  // channel * 128 + key -> note-ons waiting for their note-off
    for (const TimedEvent& item : timed) {
        MidiEvent event = item.event;
        event.seconds = toSeconds(item.tick);
        // Every event starts with the song's end as its end. Only a matched note-on is given an
        // earlier end, and for other events the field is unused.
        event.endSeconds = song.seconds;
        const int key = (event.status & 0x0F) * 128 + event.data1;
        // A note-off with no waiting note-on is still kept as an event, but it ends nothing.
        if (event.IsNoteOff()) {
            auto& waiting = sounding[key];
            if (!waiting.empty()) {
                song.events[waiting.front()].endSeconds = event.seconds;
                waiting.pop_front();
            }
        } else if (event.IsNoteOn()) {
            // The index that this event is about to take in song.events, recorded so that its
            // later note-off can set endSeconds.
            sounding[key].push_back(song.events.size());
        }
        song.events.push_back(event);
    }
}

}  // namespace

Result<MidiSong> ParseMidiFile(std::span<const std::uint8_t> bytes) {
    // Fourteen bytes are the chunk tag and length (8) plus the three header words (6) read below.
    if (bytes.size() < 14 || !IsTag(bytes, 0, "MThd")) return Fail("no header chunk");
    const std::uint32_t headerLength = Big32(bytes, 4);
    // A header longer than 6 bytes is allowed; its extra bytes are skipped, because tracks are
    // read from 8 + headerLength.
    if (headerLength < 6 || headerLength > bytes.size() - 8) return Fail("bad header length");

    MidiSong song;
    song.format = Big16(bytes, 8);
    song.trackCount = Big16(bytes, 10);
    song.division = Big16(bytes, 12);
    if (song.format > 2) return Fail("unknown format " + std::to_string(song.format));
    if (song.trackCount == 0) return Fail("no tracks");
    if (song.format == 0 && song.trackCount != 1) return Fail("format 0 with more than one track");
    const auto secondsPerFrameTick = SecondsPerFrameTick(song.division);
    if (!secondsPerFrameTick) return Fail(song.division == 0 ? "time division of zero" : "bad time division");

    std::vector<TimedEvent> timed;
    std::vector<Tempo> tempos;
    // The message is already prefixed by Fail, so it is passed on unchanged.
    if (Status s = ReadTracks(bytes, 8 + headerLength, song, timed, tempos); !s) return Error{s.message()};
    PlaceInTime(song, timed, tempos, *secondsPerFrameTick);
    return song;
}

}  // namespace tt::music
