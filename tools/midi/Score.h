#pragma once
// A small score notation for our background music, written out as Standard
// MIDI Files. Every piece is in 4/4 with sixteenth-note steps: a bar has 16.
//
// Melody lines: bars separated by '|', tokens separated by blanks.
//   C5:4     note C in octave 5 (C4 = middle C), 4 sixteenths long
//   F#4 Bb3  sharps and flats; the length may be left out to reuse the last one
//   A4+C5:8  several notes struck together
//   E5:2>    '>' accents the note
//   r:4      rest
//   -:4      tie: the previous note sounds 4 sixteenths longer (may cross a bar)
// Chord lines: one 16-character pattern per bar, bars separated by blanks;
//   'x' strikes the bar's chord, 'X' strikes it accented, '-' holds, '.' is silent.
// Degree lines (bass lines, arpeggios): like chord lines, but each hit names a
//   note of the chord: '1' root, '3' third, '5' fifth, '7' seventh, '8' octave,
//   '2', '4', '6' the scale steps above the root, 'v' the fifth below the root.
// Drum rows: one 16-character pattern per bar for one drum sound;
//   '.' nothing, 'g' ghost, 'o' soft, 'x' normal, 'X' accented.
// A piece names one chord per bar ("Am") or two, one per half bar ("Gm7 C7").

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tt::midi {

constexpr int kTicksPerQuarter = 480;
constexpr int kStepsPerBar = 16;
constexpr int kTicksPerStep = kTicksPerQuarter / 4;
constexpr int kTicksPerBar = kTicksPerStep * kStepsPerBar;
constexpr int kDrumChannel = 9;

// A mistake in a piece's notation; the generator stops with its text.
struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class LineKind { Melody, Chords, Degrees, Drums };

struct DrumRow {
    int note;          // General MIDI percussion key
    std::string hits;  // one pattern per bar
};

struct Line {
    std::string name;
    LineKind kind = LineKind::Melody;
    int channel = 0;
    int program = 0;  // General MIDI program, 0-based; not sent on the drum channel
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    int velocity = 90;
    int low = 48;  // chords: lowest note of the voicing; degrees: the root lies in [low, low+12)
    bool power = false;  // chords: every chord voiced as root, fifth and octave
    std::string notes;           // melody text or chord/degree patterns
    std::vector<DrumRow> drums;  // drum rows
};

struct Piece {
    std::string title;
    int bpm = 120;
    std::vector<std::string> chords;  // one entry per bar
    std::vector<Line> lines;
};

// Repeats one bar pattern, blank-separated, for use in chord, degree and drum lines.
std::string Repeat(std::string_view bar, int times);

// The MIDI note number of a name such as "C4", "F#5" or "Bb3"; throws ScoreError.
int NoteNumber(std::string_view name);

// The pitch classes above the root of a chord symbol such as "Am", "Gm7",
// "Fmaj7", "C7sus4" or "E5" (power chord), and its root's pitch class.
struct Chord {
    int root = 0;
    std::vector<int> intervals;
    bool power = false;
};
Chord ParseChord(std::string_view symbol);

// Writes the whole piece as a format 1 Standard MIDI File; every track ends
// exactly on the piece's last bar line. Throws ScoreError on a notation error.
std::vector<std::uint8_t> WriteMidiFile(const Piece& piece);

}  // namespace tt::midi
