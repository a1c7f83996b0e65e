/*
 * Builds the two pieces as Piece values in the score notation. Each piece function fills a chord
 * list with one entry per bar, then builds its lines as text patterns joined from repeated bar
 * strings, and a drum line from named DrumBar values. Bars expands runs of drum bars into a bar
 * sequence, and DrumRows turns that sequence into one row per drum sound. Every line's bar count
 * must equal the chord list's length, which WriteMidiFile enforces, so the repeat counts in each
 * line are chosen to sum to it.
 */
#include "Pieces.h"

#include <map>
#include <set>

namespace tt::midi {
namespace {

// General MIDI percussion keys.
constexpr int kKick = 36;
constexpr int kSideStick = 37;
constexpr int kSnare = 38;
constexpr int kLowTom = 45;
constexpr int kClosedHat = 42;
constexpr int kOpenHat = 46;
constexpr int kCrash = 49;
constexpr int kHighTom = 50;
constexpr int kRide = 51;

// A bar with no hits, used to keep a pattern line silent for whole bars; DrumRows also fills it in
// for any bar that lacks a drum sound.
constexpr const char* kSilentBar = "................";

// One bar of drumming: a pattern per drum sound.
using DrumBar = std::map<int, std::string>;

// Takes the bar by value, so the source bar is left as it is. The result has note's pattern added,
// or replaced if the bar already had that note; used to put a crash on the first step of a
// section's opening bar.
DrumBar With(DrumBar bar, int note, std::string hits) {
    bar[note] = std::move(hits);
    return bar;
}

// Lays the bars of drumming out as one row per drum sound.
std::vector<DrumRow> DrumRows(const std::vector<DrumBar>& bars) {
    // A std::set gathers every key used in any bar once, in ascending order, so rows come out
    // sorted by key (36 kick before 42 closed hat) whatever order the bars named them in.
    std::set<int> notes;
    for (const DrumBar& bar : bars) {
        for (const auto& entry : bar) notes.insert(entry.first);
    }
    std::vector<DrumRow> rows;
    for (int note : notes) {
        DrumRow row{note, {}};
        for (const DrumBar& bar : bars) {
            // The blank goes only between bars, giving exactly one pattern per bar, as AddDrums
            // expects when it splits a row on blanks.
            if (!row.hits.empty()) row.hits += ' ';
            const auto found = bar.find(note);
            // A bar that does not use this sound contributes a silent bar, so every row has as
            // many bars as the sequence; the high tom row, for example, is dots except in fill
            // bars.
            row.hits += found == bar.end() ? kSilentBar : found->second;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Expands a list of (bar, count) runs into the flat bar sequence, copying each bar count times in
// order; a count of zero or less adds nothing. The pointers are only read during the call, so they
// may point at the caller's locals.
std::vector<DrumBar> Bars(std::initializer_list<std::pair<const DrumBar*, int>> runs) {
    std::vector<DrumBar> bars;
    for (const auto& [bar, count] : runs) {
        for (int i = 0; i < count; ++i) bars.push_back(*bar);
    }
    return bars;
}

// The separator is added only once the output is non-empty, so it never leads the result; melody
// parts are joined with " | " so each part boundary is also a bar boundary, pattern parts with a
// blank.
std::string Join(std::initializer_list<std::string> parts, const char* separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

}  // namespace

Piece RacingPiece() {
    Piece piece;
    piece.title = "Tolvek Tourney 1";
    piece.bpm = 150;
    // Intro, A, B (the climb), A again, and a turnaround whose E leads back to the Am of the intro.
    piece.chords = {"Am", "F",  "C",  "G",                                 //
                    "Am", "F",  "C",  "G", "Am", "F", "C", "G",            //
                    "F",  "G",  "Em", "Am", "F", "G", "E", "E",            //
                    "Am", "F",  "C",  "G", "Am", "F", "C", "G",            //
                    "F",  "G",  "Am", "E"};

    // Each melody part is whole bars: here four, the last one 12 + 2 + 2 = 16 sixteenths, with two
    // pickup notes leading into theme A.
    const std::string introLead = "r:16 | r:16 | r:16 | r:12 E5:2 G5:2";
    // Eight bars of theme A; each bar's lengths sum to 16, for example 6 + 2 + 4 + 4 in the first,
    // and '>' accents a note.
    const std::string themeA =
        "A5:6> G5:2 E5:4 C5:4 | F5:3 E5:3 C5:2 A4:4 C5:4 | E5:3 G5:3 C6:2> B5:4 G5:4 | B5:6 A5:2 G5:4 E5:2 G5:2 | "
        "A5:6> B5:2 C6:4 A5:4 | C6:3 A5:3 F5:2 A5:4 C6:4 | E6:4> D6:2 C6:2 G5:4 E5:4 | D5:4 G5:4 B5:4 D6:4";
    const std::string themeB =
        "C6:6> A5:2 F5:8 | D6:6> B5:2 G5:8 | E6:4 D6:2 B5:2 G5:4 B5:4 | C6:8 B5:2 A5:2 E5:4 | "
        "F5:2 A5:2 C6:2 F6:2> E6:4 C6:4 | D6:2 B5:2 G5:2 D6:2 C6:4 B5:4 | G#5:4 B5:4 E6:4> D6:4 | B5:8 G#5:4 E5:2 G#5:2";
    const std::string turnaround = "C6:8 A5:8 | B5:8 D6:8 | C6:6> B5:2 A5:8 | G#5:4 B5:4 E5:8";

    Line lead;
    lead.name = "Lead";
    lead.channel = 0;
    lead.program = 81;  // Lead 2 (sawtooth)
    lead.volume = 84;
    lead.reverb = 50;
    lead.chorus = 20;
    lead.velocity = 96;
    // Intro 4, theme A 8, theme B 8, theme A 8 and turnaround 4 bars give the 32 bars of the chord
    // list; the line keeps the default Melody kind.
    lead.notes = Join({introLead, themeA, themeB, themeA, turnaround}, " | ");

    Line guitar;
    guitar.name = "Rhythm guitar";
    guitar.kind = LineKind::Chords;
    guitar.channel = 1;
    guitar.program = 30;  // Distortion Guitar
    guitar.volume = 54;
    guitar.pan = 40;
    guitar.reverb = 30;
    guitar.velocity = 78;
    // With power set, every chord is voiced as root, fifth and octave, starting from the root's
    // first note at or above 52.
    guitar.low = 52;
    guitar.power = true;
    // 'X' strikes accented, 'x' strikes normally and '.' cuts the chord off; chugFill accents
    // steps 12 and 14 at the end of a section.
    const std::string chug = "X.x.x.x.X.x.x.x.";
    const std::string chugFill = "X.x.x.x.X.x.X.X.";
    // '-' holds the struck chord, so this bar sounds two long chords and two short ones.
    const std::string open = "X-------X---x-x-";
    // 2 silent + 2 = 4 bars for the intro, 7 + 1 = 8 for each A section, 8 open bars for B and 3 +
    // 1 = 4 for the turnaround: 32 in all.
    guitar.notes = Join({Repeat(kSilentBar, 2), chug, chugFill,            //
                         Repeat(chug, 7), chugFill,                          //
                         Repeat(open, 8),                                    //
                         Repeat(chug, 7), chugFill,                          //
                         Repeat(open, 3), "X-------X-------"},
                        " ");

    Line strings;
    strings.name = "Strings";
    strings.kind = LineKind::Chords;
    strings.channel = 2;
    strings.program = 51;  // Synth Strings 2
    strings.volume = 68;
    strings.pan = 90;
    strings.reverb = 60;
    strings.velocity = 70;
    strings.low = 57;
    // Silent for the 12 bars of intro and first A section, then one whole-bar chord in each of the
    // remaining 20.
    strings.notes = Join({Repeat(kSilentBar, 12), Repeat("x---------------", 20)}, " ");

    Line bass;
    bass.name = "Bass";
    bass.kind = LineKind::Degrees;
    bass.channel = 3;
    bass.program = 38;  // Synth Bass 1
    bass.volume = 88;
    bass.reverb = 10;
    bass.velocity = 100;
    // Each degree's root lies in [33, 45); with Am the root is 33 and 'v', the fifth below, gives
    // 28.
    bass.low = 33;
    const std::string pulse = "1.1.1.1.1.1.1.1.";
    const std::string drive = "1.1.8.1.1.1.8.5.";
    const std::string climb = "1.1.1.1.8.1.5.1.";
    const std::string bassFill = "1.1.8.1.5.5.3.v.";
    // 3 + 1, then three sections of 7 + 1, then 3 + 1: 32 bars, one per chord.
    bass.notes = Join({Repeat(pulse, 3), bassFill,                  //
                       Repeat(drive, 7), bassFill,                  //
                       Repeat(climb, 7), bassFill,                  //
                       Repeat(drive, 7), bassFill,                  //
                       Repeat(climb, 3), bassFill},
                      " ");

    Line arpeggio;
    arpeggio.name = "Arpeggio";
    arpeggio.kind = LineKind::Degrees;
    arpeggio.channel = 4;
    arpeggio.program = 80;  // Lead 1 (square)
    arpeggio.volume = 50;
    arpeggio.pan = 88;
    arpeggio.reverb = 45;
    arpeggio.velocity = 66;
    arpeggio.low = 57;
    // Root, third, fifth and octave on each sixteenth; '3' becomes the chord's minor or major
    // third, so Am with low 57 gives 57, 60, 64, 69.
    const std::string sixteenths = "1358135813581358";
    const std::string eighths = "1.5.8.5.1.5.8.5.";
    // 4 + 8 + 8 + 8 + 4 = 32 bars; the arpeggio rests through the first A section and plays
    // eighths through B.
    arpeggio.notes = Join({Repeat(sixteenths, 4), Repeat(kSilentBar, 8), Repeat(sixteenths, 8),
                           Repeat(eighths, 8), Repeat(sixteenths, 4)},
                          " ");

    // Each DrumBar maps a percussion key to its 16-step pattern; sounds left out of a bar are
    // silent there.
    const DrumBar intro{{kKick, "X.......X......."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
    const DrumBar groove{{kKick, "X.....x.X.....x."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
    const DrumBar driving{{kKick, "X...x...X...x..."},
                          {kSnare, "....X.......X..."},
                          {kClosedHat, "x...x...x...x..."},
                          {kOpenHat, "..o...o...o...o."}};
    const DrumBar fill{{kKick, "X.....x........."},
                       {kSnare, "....X...xo....XX"},
                       {kClosedHat, "x.o.x.o........."},
                       {kHighTom, "..........Xx...."},
                       {kLowTom, "............Xx.."}};
    // The crash variants differ from their source bars only by a crash hit on the first step.
    const DrumBar introCrash = With(intro, kCrash, "X...............");
    const DrumBar grooveCrash = With(groove, kCrash, "X...............");
    const DrumBar drivingCrash = With(driving, kCrash, "X...............");

    Line drums;
    drums.name = "Drums";
    drums.kind = LineKind::Drums;
    // Drum lines must sit on kDrumChannel, and no program change is sent for them.
    drums.channel = kDrumChannel;
    drums.volume = 92;
    drums.reverb = 30;
    drums.velocity = 100;
    // 4 intro bars, then 8, 8, 8 and 4 for the later sections, 32 in all; every section ends with
    // the fill bar.
    drums.drums = DrumRows(Bars({{&introCrash, 1}, {&intro, 1}, {&groove, 1}, {&fill, 1},       //
                                 {&grooveCrash, 1}, {&groove, 6}, {&fill, 1},                   //
                                 {&drivingCrash, 1}, {&driving, 6}, {&fill, 1},                 //
                                 {&grooveCrash, 1}, {&groove, 6}, {&fill, 1},                   //
                                 {&drivingCrash, 1}, {&driving, 2}, {&fill, 1}}));

    // Track order in the file follows this order, after the conductor track.
    piece.lines = {lead, guitar, strings, bass, arpeggio, drums};
    return piece;
}

Piece TypingPiece() {
    Piece piece;
    piece.title = "Tolvek Tourney 2";
    piece.bpm = 96;
    // home is used three times, for intro and both A sections, then come eight B bars and home
    // once more for the outro: 12 + 8 + 4 = 24 bars.
    const std::vector<std::string> home = {"Fmaj7", "Dm7", "Gm7", "C7"};
    // Intro, A twice, B (a lift to B flat), and an outro whose C7 leads back to the intro.
    for (int i = 0; i < 3; ++i) piece.chords.insert(piece.chords.end(), home.begin(), home.end());
    // A bar naming two chords, such as "C7sus4 C7", uses the first for steps 0 to 7 and the second
    // from step 8.
    piece.chords.insert(piece.chords.end(),
                        {"Bbmaj7", "Am7", "Gm7", "C7sus4 C7", "Bbmaj7", "Am7", "Dm7", "Gm7 C7"});
    piece.chords.insert(piece.chords.end(), home.begin(), home.end());

    Line piano;
    piano.name = "Electric piano";
    piano.kind = LineKind::Chords;
    piano.channel = 0;
    piano.program = 4;  // Electric Piano 1
    piano.volume = 100;
    piano.pan = 48;
    piano.reverb = 55;
    piano.chorus = 30;
    piano.velocity = 64;
    piano.low = 53;
    const std::string comp = "x-----x-----x---";
    // compTwo adds a strike on step 8, which picks up the second chord of a two-chord bar.
    const std::string compTwo = "x-----x-x-----x-";
    // 15 + 1 + 3 + 1 + 4 = 24 bars; compTwo lands on bars 16 and 20, the two bars that name two
    // chords.
    piano.notes = Join({Repeat(comp, 15), compTwo, Repeat(comp, 3), compTwo, Repeat(comp, 4)}, " ");

    Line bass;
    bass.name = "Bass";
    bass.kind = LineKind::Degrees;
    bass.channel = 1;
    bass.program = 33;  // Electric Bass (finger)
    bass.volume = 112;
    bass.reverb = 20;
    bass.velocity = 86;
    bass.low = 33;
    const std::string halves = "1-------5-------";
    // Root, fifth, root again, then the fifth below on step 14.
    const std::string walk = "1-----5-1-----v-";
    bass.notes = Join({Repeat(halves, 4), Repeat(walk, 16), Repeat(halves, 4)}, " ");

    Line vibes;
    vibes.name = "Vibraphone";
    vibes.channel = 2;
    vibes.program = 11;  // Vibraphone
    vibes.volume = 108;
    vibes.pan = 76;
    vibes.reverb = 60;
    vibes.velocity = 84;
    // Eight bars of rest, for a melody line that sits out a section.
    const std::string rests8 = "r:16 | r:16 | r:16 | r:16 | r:16 | r:16 | r:16 | r:16";
    // 4 intro bars, 8 over the two A sections, 8 resting through B and 4 for the outro: 24 bars.
    // kind keeps its default, so this is a Melody line.
    vibes.notes = Join({"r:16 | r:16 | r:16 | r:12 F4:2 G4:2",
                        "A4:4 C5:4 E5:6> D5:2 | C5:4 A4:4 F4:8 | Bb4:4 D5:4 F5:4 E5:2 D5:2 | E5:12 r:4 | "
                        "A4:4 C5:4 F5:6> E5:2 | D5:4 C5:4 A4:4 F4:4 | G4:4 Bb4:4 D5:4 C5:4 | C5:8 Bb4:4 G4:4",
                        rests8,  //
                        "A4:6 G4:2 F4:8 | A4:6 C5:2 D5:8 | D5:6 C5:2 Bb4:8 | G4:8 E4:4 C5:4"},
                       " | ");

    Line flute;
    flute.name = "Flute";
    flute.channel = 3;
    flute.program = 73;  // Flute
    flute.volume = 100;
    flute.pan = 56;
    flute.reverb = 65;
    flute.velocity = 80;
    // Rests through the first 12 bars, plays the 8 B bars and rests through the 4-bar outro: 24 in
    // all.
    flute.notes = Join({rests8, "r:16 | r:16 | r:16 | r:16",
                        "D5:6 F5:2 A5:8> | G5:4 E5:4 C5:8 | F5:4 D5:4 Bb4:4 D5:4 | C5:8 E5:8 | "
                        "F5:4 A5:4 D6:6> C6:2 | C6:4 A5:4 E5:8 | F5:4 E5:4 D5:4 A4:4 | Bb4:8 G4:4 E4:4",
                        "r:16 | r:16 | r:16 | r:16"},
                       " | ");

    Line pad;
    pad.name = "Warm pad";
    pad.kind = LineKind::Chords;
    pad.channel = 4;
    pad.program = 89;  // Pad 2 (warm)
    pad.volume = 70;
    pad.reverb = 70;
    pad.velocity = 60;
    pad.low = 60;
    const std::string whole = "x---------------";
    const std::string twoHalves = "x-------x-------";
    // Silent for 12 bars, then whole-bar chords, with twoHalves on bars 16 and 20 so the second
    // chord of those bars is struck too: 12 + 4 + 4 + 4 = 24.
    pad.notes = Join({Repeat(kSilentBar, 12), Repeat(whole, 3), twoHalves, Repeat(whole, 3), twoHalves,
                      Repeat(whole, 4)},
                     " ");

    // 'o' and 'g' hits give base velocities 62 and 38, which this line's velocity of 80 scales to
    // 49 and 30.
    const DrumBar hats{{kClosedHat, "o.g.o.g.o.g.o.g."}};
    const DrumBar soft{{kKick, "x.......x.x....."}, {kSideStick, "....x.......x..."}, {kClosedHat, "o.g.o.g.o.g.o.g."}};
    const DrumBar ride{{kKick, "x.......x.x....."}, {kSideStick, "....x.......x..."}, {kRide, "x.o.x.o.x.o.x.o."}};
    const DrumBar turn{{kKick, "x.......x.x....."},
                       {kSideStick, "....x.......x.o."},
                       {kClosedHat, "o.g.o.g.o.g.o..."},
                       {kOpenHat, "..............o."}};
    const DrumBar softCrash = With(soft, kCrash, "o...............");
    const DrumBar rideCrash = With(ride, kCrash, "o...............");

    Line drums;
    drums.name = "Drums";
    drums.kind = LineKind::Drums;
    drums.channel = kDrumChannel;
    drums.volume = 100;
    drums.reverb = 40;
    drums.velocity = 80;
    // 4 hats bars for the intro, 8 for both A sections, 8 with ride for B and 4 for the outro: 24
    // bars.
    drums.drums = DrumRows(Bars({{&hats, 4},                                          //
                                 {&softCrash, 1}, {&soft, 6}, {&turn, 1},              //
                                 {&rideCrash, 1}, {&ride, 6}, {&turn, 1},              //
                                 {&soft, 3}, {&turn, 1}}));

    piece.lines = {piano, bass, vibes, flute, pad, drums};
    return piece;
}

}  // namespace tt::midi
