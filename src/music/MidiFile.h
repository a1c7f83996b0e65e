#pragma once
// Reading Standard MIDI Files: the whole structure is checked (header, every
// track chunk, every event), so that a file that only starts like a MIDI file
// is refused before anything is played.

#include <cstdint>
#include <span>
#include <vector>

#include "domain/Result.h"

namespace tt::music {

// One channel message of the song, at its time from the song's start.
struct MidiEvent {
    double seconds = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    // For a note-on: when its note-off comes (the song's end if it never does).
    double endSeconds = 0;

    bool IsNoteOn() const { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool IsNoteOff() const { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0); }

    friend bool operator==(const MidiEvent&, const MidiEvent&) = default;
};

struct MidiSong {
    int format = 0;
    int trackCount = 0;
    int division = 0;               // the header's time division word
    std::uint32_t totalTicks = 0;   // end of the longest track
    double seconds = 0;             // the same end, in seconds
    std::vector<MidiEvent> events;  // every channel message of every track, in time order
};

// Checks and reads a Standard MIDI File held in memory.
Result<MidiSong> ParseMidiFile(std::span<const std::uint8_t> bytes);

}  // namespace tt::music
