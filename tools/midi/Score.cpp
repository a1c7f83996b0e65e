/*
 * Turns a Piece into the bytes of a format 1 Standard MIDI File. WriteMidiFile checks the chord
 * bars, builds a conductor track with title, tempo and time signature, then one track per line:
 * set-up events at tick 0 followed by notes from AddMelody, AddPatterns or AddDrums, chosen by the
 * line's kind. Each of these parses its text bar by bar, checks that the bar count matches the
 * piece and that every bar fills 16 steps, and appends note-on/note-off Events at absolute ticks
 * through AddNote. WriteTrack then sorts each track by tick and order and encodes delta times,
 * closing every track at the piece's last bar line. Any notation error throws ScoreError.
 */
#include "Score.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace tt::midi {
namespace {

// A note ends a little before the next one starts, so that repeated notes are heard apart.
constexpr int kMelodyGap = 12;
// Pattern notes stop 6 ticks before the step that ends them, while drum hits last a fixed 110
// ticks, 10 short of one step.
constexpr int kPatternGap = 6;
constexpr int kDrumLength = kTicksPerStep - 10;

// One MIDI message at an absolute tick; delta times are worked out only when WriteTrack sorts and
// encodes the track.
struct Event {
    std::uint32_t tick;
    int order;  // at one tick: set-up first, then note-offs, then note-ons
    std::vector<std::uint8_t> bytes;
};

using Track = std::vector<Event>;

// Splits on runs of whitespace, so leading, trailing and doubled blanks yield no empty words.
std::vector<std::string> SplitBlanks(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// Unlike SplitBlanks, keeps empty fields: n separators give n + 1 pieces, so a trailing '|' in a
// melody adds an empty bar that then fails the bar-count check.
std::vector<std::string> SplitOn(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    out.push_back(current);
    return out;
}

// Narrows a value to a MIDI data byte, throwing ScoreError naming what for anything outside
// 0..127.
std::uint8_t Byte(int value, const std::string& what) {
    if (value < 0 || value > 127) throw ScoreError(what + " out of range: " + std::to_string(value));
    return static_cast<std::uint8_t>(value);
}

// Accents can push a velocity past 127 and scaled drum hits can reach 0; clamping to 1..127 keeps
// every note-on in range, since a note-on with velocity 0 would act as a note-off.
int Clamp(int velocity) { return std::clamp(velocity, 1, 127); }

void AddNote(Track& track, const Line& line, int note, int velocity, int start, int end) {
    // A gap can make a short note end at or before its start; such a note is kept one tick long so
    // its note-off still follows its note-on.
    if (end <= start) end = start + 1;
    // WriteMidiFile has already checked that line.channel lies in 0..15, so it fits the status
    // byte's low nibble.
    const auto status = static_cast<std::uint8_t>(line.channel);
    const std::uint8_t key = Byte(note, line.name + ": note");
    const std::uint8_t vel = Byte(Clamp(velocity), line.name + ": velocity");
    // The note-on gets order 2 and the note-off order 1, so at a shared tick the previous note is
    // released before the next one starts.
    track.push_back({static_cast<std::uint32_t>(start), 2, {static_cast<std::uint8_t>(0x90 | status), key, vel}});
    track.push_back({static_cast<std::uint32_t>(end), 1, {static_cast<std::uint8_t>(0x80 | status), key, 0}});
}

// Parses a decimal length in sixteenths; it must be non-empty, all digits and between 1 and 64.
int StepLength(std::string_view text, const std::string& where) {
    if (text.empty()) throw ScoreError(where + ": missing length");
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) throw ScoreError(where + ": bad length '" + std::string(text) + "'");
        value = value * 10 + (c - '0');
    }
    if (value <= 0 || value > 64) throw ScoreError(where + ": bad length '" + std::string(text) + "'");
    return value;
}

void AddMelody(const Line& line, int bars, Track& track) {
    const std::vector<std::string> barTexts = SplitOn(line.notes, '|');
    if (static_cast<int>(barTexts.size()) != bars) {
        throw ScoreError(line.name + ": " + std::to_string(barTexts.size()) + " bars of melody, the piece has " +
                         std::to_string(bars));
    }
    // Holds the notes most recently struck until a later non-tie token arrives, so ties keep
    // lengthening them, even across bar lines.
    struct Pending {
        std::vector<int> notes;
        int start = 0;
        int length = 0;  // ticks
        int velocity = 0;
    } pending;
    // Emits each pending note ending kMelodyGap ticks short of its full length: a 4-step note at
    // tick 0 ends at 4 * 120 - 12 = 468.
    auto flush = [&] {
        for (int note : pending.notes) {
            AddNote(track, line, note, pending.velocity, pending.start, pending.start + pending.length - kMelodyGap);
        }
        pending.notes.clear();
    };

    int tick = 0;
    // A token without ':' reuses the previous token's length, including that of rests and ties;
    // before any length is given it is 4 sixteenths.
    int lastLength = 4;
    for (int bar = 0; bar < bars; ++bar) {
        const std::string where = line.name + " bar " + std::to_string(bar + 1);
        int steps = 0;
        for (std::string token : SplitBlanks(barTexts[static_cast<std::size_t>(bar)])) {
            bool accent = false;
            // The accent mark is stripped before the length is read, so "E5:2>" parses as "E5:2".
            if (!token.empty() && token.back() == '>') {
                accent = true;
                token.pop_back();
            }
            const auto colon = token.find(':');
            const std::string head = token.substr(0, colon);
            // Without a colon, find returns npos and substr keeps the whole token as the head.
            const int length = colon == std::string::npos ? lastLength : StepLength(token.substr(colon + 1), where);
            lastLength = length;
            if (head == "-") {
                // After a rest or at the start of the line nothing is pending, since flush clears
                // the notes, so a tie there is an error.
                if (pending.notes.empty()) throw ScoreError(where + ": tie without a note before it");
                pending.length += length * kTicksPerStep;
            } else {
                flush();
                if (head != "r") {
                    // '+' joins notes struck together; each is parsed by NoteNumber, which throws
                    // on a bad name.
                    for (const std::string& name : SplitOn(head, '+')) pending.notes.push_back(NoteNumber(name));
                    pending.start = tick;
                    pending.length = length * kTicksPerStep;
                    // An accent adds 18 and a token starting on a quarter beat (steps a multiple
                    // of 4) adds 4: with velocity 96, an accented note on the beat gets 118.
                    pending.velocity = line.velocity + (accent ? 18 : 0) + (steps % 4 == 0 ? 4 : 0);
                }
            }
            // Time advances for every token, so rests and ties move tick on as well.
            tick += length * kTicksPerStep;
            steps += length;
        }
        // Each bar must add up to exactly 16 sixteenths; a tie's length counts toward the bar it
        // is written in.
        if (steps != kStepsPerBar) {
            throw ScoreError(where + ": " + std::to_string(steps) + " sixteenths in the bar, not 16");
        }
    }
    // The last struck notes are still pending after the loop and are emitted here.
    flush();
}

// The bar's chord at a step: the first chord, or the second one in the second half bar.
const std::string& ChordAt(const std::vector<std::vector<std::string>>& chords, int bar, int step) {
    const auto& names = chords[static_cast<std::size_t>(bar)];
    // Steps 8 to 15 take the second chord when the bar names two; a one-chord bar uses its chord
    // throughout.
    return (step >= kStepsPerBar / 2 && names.size() > 1) ? names[1] : names[0];
}

// Places a pitch class at its first note at or above low.
int AtOrAbove(int pitchClass, int low) { return low + ((pitchClass - low) % 12 + 12) % 12; }

// A power voicing is root, fifth and octave from the root's place above low, ignoring the
// intervals. Otherwise every chord tone is folded into [low, low + 12), then sorted and
// deduplicated, so intervals 12 and 14 collapse onto root and second: F with low 57 gives 57, 60,
// 65, with A at the bottom.
std::vector<int> Voicing(const Chord& chord, int low, bool power) {
    std::vector<int> notes;
    const int root = AtOrAbove(chord.root, low);
    if (power) return {root, root + 7, root + 12};
    for (int interval : chord.intervals) notes.push_back(AtOrAbove((chord.root + interval) % 12, low));
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
}

int Degree(const Chord& chord, char degree, int low, const std::string& where) {
    // Degrees are offsets from the root placed in [low, low + 12), so results reach up to low + 23
    // for '8' and down to low - 5 for 'v'.
    const int root = AtOrAbove(chord.root, low);
    auto has = [&](int interval) {
        return std::find(chord.intervals.begin(), chord.intervals.end(), interval) != chord.intervals.end();
    };
    switch (degree) {
        case '1': return root;
        case '2': return root + 2;
        // The minor third if the chord has 3, the major if it has 4, otherwise the fourth, as in a
        // sus4 chord.
        case '3': return root + (has(3) ? 3 : has(4) ? 4 : 5);
        case '4': return root + 5;
        case '5': return root + 7;
        case '6': return root + 9;
        // The major seventh only for chords with 11; every other chord, triads included, gets the
        // minor seventh.
        case '7': return root + (has(11) ? 11 : 10);
        case '8': return root + 12;
        case 'v': return root - 5;
        default: throw ScoreError(where + ": unknown degree '" + std::string(1, degree) + "'");
    }
}

void AddPatterns(const Line& line, const std::vector<std::vector<std::string>>& chords, Track& track) {
    const int bars = static_cast<int>(chords.size());
    // The bar count comes from the chord list, and each blank-separated pattern must be exactly 16
    // characters.
    const std::vector<std::string> barTexts = SplitBlanks(line.notes);
    if (static_cast<int>(barTexts.size()) != bars) {
        throw ScoreError(line.name + ": " + std::to_string(barTexts.size()) + " bars of pattern, the piece has " +
                         std::to_string(bars));
    }
    // Notes currently sounding, with the tick and velocity they were struck at; '-' keeps them
    // sounding across steps and bar lines.
    std::vector<int> sounding;
    int start = 0;
    int velocity = 0;
    // Ends every sounding note kPatternGap ticks before tick; with nothing sounding it does
    // nothing.
    auto close = [&](int tick) {
        for (int note : sounding) AddNote(track, line, note, velocity, start, tick - kPatternGap);
        sounding.clear();
    };
    for (int bar = 0; bar < bars; ++bar) {
        const std::string where = line.name + " bar " + std::to_string(bar + 1);
        const std::string& pattern = barTexts[static_cast<std::size_t>(bar)];
        if (pattern.size() != kStepsPerBar) throw ScoreError(where + ": a pattern needs 16 steps: " + pattern);
        for (int step = 0; step < kStepsPerBar; ++step) {
            const int tick = bar * kTicksPerBar + step * kTicksPerStep;
            const char c = pattern[static_cast<std::size_t>(step)];
            if (c == '-') {
                // A hold needs something sounding: after '.' or at the start of the line it is an
                // error, but a hold at the start of a bar continues the previous bar's notes.
                if (sounding.empty()) throw ScoreError(where + ": '-' holds nothing");
                continue;
            }
            // Any strike or '.' ends what was sounding before the new notes begin.
            close(tick);
            if (c == '.') continue;
            // WriteMidiFile parsed every chord symbol before any track was built, so this parse
            // meets only symbols that passed.
            const Chord chord = ParseChord(ChordAt(chords, bar, step));
            // A hit on a quarter beat gains 6, and an 'X' chord hit gains 16 more: the racing
            // guitar's downbeat 'X' gets 78 + 6 + 16 = 100.
            velocity = line.velocity + (step % 4 == 0 ? 6 : 0);
            if (line.kind == LineKind::Chords) {
                if (c != 'x' && c != 'X') throw ScoreError(where + ": unknown chord hit '" + std::string(1, c) + "'");
                if (c == 'X') velocity += 16;
                // Either the line's power flag or a "5" chord symbol selects the root, fifth and
                // octave voicing.
                sounding = Voicing(chord, line.low, line.power || chord.power);
            } else {
                // Degree lines pass every character but '-' and '.' to Degree, which throws on
                // anything outside its table.
                sounding = {Degree(chord, c, line.low, where)};
            }
            start = tick;
        }
    }
    // Notes still held at the end stop kPatternGap ticks before the final bar line.
    close(bars * kTicksPerBar);
}

// A base velocity per hit mark; AddDrums scales it by the line's velocity taken as a percentage.
int DrumVelocity(char c, const std::string& where) {
    switch (c) {
        case 'g': return 38;
        case 'o': return 62;
        case 'x': return 88;
        case 'X': return 112;
        default: throw ScoreError(where + ": unknown drum hit '" + std::string(1, c) + "'");
    }
}

void AddDrums(const Line& line, int bars, Track& track) {
    // Each row is one percussion key across all bars; every hit has the fixed length kDrumLength,
    // so hits never cut each other off.
    for (const DrumRow& row : line.drums) {
        const std::vector<std::string> barTexts = SplitBlanks(row.hits);
        const std::string name = line.name + " drum " + std::to_string(row.note);
        if (static_cast<int>(barTexts.size()) != bars) {
            throw ScoreError(name + ": " + std::to_string(barTexts.size()) + " bars, the piece has " +
                             std::to_string(bars));
        }
        for (int bar = 0; bar < bars; ++bar) {
            const std::string where = name + " bar " + std::to_string(bar + 1);
            const std::string& pattern = barTexts[static_cast<std::size_t>(bar)];
            if (pattern.size() != kStepsPerBar) throw ScoreError(where + ": a pattern needs 16 steps: " + pattern);
            for (int step = 0; step < kStepsPerBar; ++step) {
                const char c = pattern[static_cast<std::size_t>(step)];
                if (c == '.') continue;
                const int tick = bar * kTicksPerBar + step * kTicksPerStep;
                // Integer scaling: 'o' at line velocity 80 gives 62 * 80 / 100 = 49; AddNote
                // clamps the result into 1..127.
                const int velocity = DrumVelocity(c, where) * line.velocity / 100;
                AddNote(track, line, row.note, velocity, tick, tick + kDrumLength);
            }
        }
    }
}

// Builds the meta event bytes FF, type, length, data, with the length in one byte; order 0 puts it
// ahead of note events at the same tick.
void Meta(Track& track, std::uint32_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes{0xFF, type, static_cast<std::uint8_t>(data.size())};
    bytes.insert(bytes.end(), data.begin(), data.end());
    track.push_back({tick, 0, std::move(bytes)});
}

void Name(Track& track, const std::string& name) {
    // A track-name meta event (type 3) at tick 0.
    Meta(track, 0, 0x03, std::vector<std::uint8_t>(name.begin(), name.end()));
}

// A MIDI variable-length quantity: 7 bits per byte, most significant group first, top bit set on
// every byte but the last. 480 splits into groups 3 and 0x60 and is written 0x83 0x60; five groups
// cover any 32-bit value.
void PutVarLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

// Big-endian, as integers in MIDI files are.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void WriteTrack(std::vector<std::uint8_t>& out, Track track, std::uint32_t endTick) {
    // The track is taken by value so it can be sorted in place; stable_sort keeps insertion order
    // among events with equal tick and order, so the name, controller reset and program change
    // stay ahead of volume and pan.
    std::stable_sort(track.begin(), track.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const Event& event : track) {
        // The events are sorted, so each delta is non-negative; an event past endTick would make
        // the unsigned end-of-track delta below wrap, hence the check.
        if (event.tick > endTick) throw ScoreError("an event lies beyond the last bar line");
        PutVarLength(body, event.tick - now);
        now = event.tick;
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    }
    // The end-of-track event sits exactly at endTick, so every track ends on the last bar line
    // even when its last note ends earlier.
    PutVarLength(body, endTick - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The chunk length counts only the body, not the 8 header bytes.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

// Joins times copies of bar with single blanks; zero or fewer times gives an empty string.
std::string Repeat(std::string_view bar, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        if (i > 0) out += ' ';
        out += bar;
    }
    return out;
}

int NoteNumber(std::string_view name) {
    // Semitones of each natural note above C.
    static const std::map<char, int> kSteps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    const std::string text(name);
    if (text.empty() || !kSteps.count(text[0])) throw ScoreError("bad note name '" + text + "'");
    int pitch = kSteps.at(text[0]);
    std::size_t i = 1;
    // One optional '#' or 'b' raises or lowers by a semitone; Cb and B# cross the octave boundary
    // through the arithmetic below.
    if (i < text.size() && (text[i] == '#' || text[i] == 'b')) pitch += text[i++] == '#' ? 1 : -1;
    // Exactly one octave digit must remain; the short-circuit rejects a name with no octave before
    // text[i] is read, and multi-digit octaves are refused.
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        throw ScoreError("bad note name '" + text + "'");
    }
    // C4 is (4 + 1) * 12 + 0 = 60 and Bb3 is (3 + 1) * 12 + 10 = 58; B#9 would be 132 and is
    // rejected below.
    const int note = (text[i] - '0' + 1) * 12 + pitch;
    if (note < 0 || note > 127) throw ScoreError("note out of range '" + text + "'");
    return note;
}

Chord ParseChord(std::string_view symbol) {
    // Intervals in semitones above the root for each quality suffix; the empty suffix is a major
    // triad.
    static const std::map<std::string, std::vector<int>, std::less<>> kQualities{
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}},     {"sus4", {0, 5, 7}},
        {"7sus4", {0, 5, 7, 10}}, {"5", {0, 7, 12}},         {"add9", {0, 4, 7, 14}},
    };
    const std::string text(symbol);
    if (text.empty()) throw ScoreError("empty chord");
    Chord chord;
    std::size_t i = 1;
    // The root letter is checked by NoteNumber with octave 4 appended and reduced to a pitch
    // class, so a bad letter throws there.
    chord.root = NoteNumber(text.substr(0, 1) + "4") % 12;
    if (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        // A flat adds 11 rather than subtracting 1 so the result stays in 0..11: Bb gives (11 +
        // 11) % 12 = 10.
        chord.root = (chord.root + (text[i] == '#' ? 1 : 11)) % 12;
        ++i;
    }
    // Everything after the root and its accidental must be a quality exactly, such as "maj7" in
    // "Bbmaj7" or "7sus4" in "C7sus4".
    const auto found = kQualities.find(text.substr(i));
    if (found == kQualities.end()) throw ScoreError("unknown chord '" + text + "'");
    chord.intervals = found->second;
    // Only the bare "5" suffix marks a power chord.
    chord.power = text.substr(i) == "5";
    return chord;
}

std::vector<std::uint8_t> WriteMidiFile(const Piece& piece) {
    // The chord list sets the piece length; every line must have this many bars.
    const int bars = static_cast<int>(piece.chords.size());
    if (bars == 0) throw ScoreError(piece.title + ": no bars");
    if (piece.lines.size() > 15) throw ScoreError(piece.title + ": too many lines");
    std::vector<std::vector<std::string>> chords;
    for (const std::string& bar : piece.chords) {
        chords.push_back(SplitBlanks(bar));
        // A bar must name one or two chords, and every symbol is parsed now so a bad one is
        // reported before any track is built.
        if (chords.back().empty() || chords.back().size() > 2) throw ScoreError(piece.title + ": bad chord bar '" + bar + "'");
        for (const std::string& symbol : chords.back()) (void)ParseChord(symbol);
    }
    // With 1920 ticks a bar, the 32-bar racing piece ends at tick 61440.
    const auto endTick = static_cast<std::uint32_t>(bars * kTicksPerBar);

    std::vector<Track> tracks;
    Track conductor;
    Name(conductor, piece.title);
    // Tempo in microseconds per quarter note: 150 bpm gives 400000, 96 bpm gives 625000.
    const auto tempo = static_cast<std::uint32_t>(60'000'000 / piece.bpm);
    Meta(conductor, 0, 0x51,
         {static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)});
    // Time signature 4/4: numerator 4, denominator as a power of two, 24 clocks per metronome
    // click, 8 thirty-seconds per quarter.
    Meta(conductor, 0, 0x58, {4, 2, 24, 8});
    tracks.push_back(std::move(conductor));

    for (const Line& line : piece.lines) {
        if (line.channel < 0 || line.channel > 15) throw ScoreError(line.name + ": bad channel");
        // Drum lines must use channel index 9, channel 10 as usually numbered, and no other line
        // may use it.
        if ((line.kind == LineKind::Drums) != (line.channel == kDrumChannel)) {
            throw ScoreError(line.name + ": drums belong on channel 10 and only there");
        }
        Track track;
        Name(track, line.name);
        const std::uint8_t channel = static_cast<std::uint8_t>(line.channel);
        // Controller changes go at tick 0 with order 0, ahead of any note at that tick.
        auto control = [&](int number, int value) {
            track.push_back({0, 0, {static_cast<std::uint8_t>(0xB0 | channel), Byte(number, line.name), Byte(value, line.name)}});
        };
        // The reset is pushed before volume, pan and effects, so the stable sort in WriteTrack
        // keeps it first and it does not undo them.
        control(121, 0);  // reset all controllers
        if (line.kind != LineKind::Drums) {
            track.push_back({0, 0, {static_cast<std::uint8_t>(0xC0 | channel), Byte(line.program, line.name + ": program")}});
        }
        control(7, line.volume);
        control(10, line.pan);
        control(91, line.reverb);
        control(93, line.chorus);
        switch (line.kind) {
            case LineKind::Melody: AddMelody(line, bars, track); break;
            case LineKind::Chords:
            case LineKind::Degrees: AddPatterns(line, chords, track); break;
            case LineKind::Drums: AddDrums(line, bars, track); break;
        }
        tracks.push_back(std::move(track));
    }

    // Header chunk: 'MThd' and length 6, then format 1, the track count and 480 ticks per quarter.
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    Put16(out, 1);
    Put16(out, static_cast<int>(tracks.size()));
    Put16(out, kTicksPerQuarter);
    // Every track, conductor included, is closed at endTick.
    for (Track& track : tracks) WriteTrack(out, std::move(track), endTick);
    return out;
}

}  // namespace tt::midi
