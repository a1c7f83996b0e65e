#pragma once
// File > Export's steps, without the screens: the Player Sets it offers, what
// the export is to keep (everything, what changed since the last export to
// the chosen file's name, or since a day), the file written, and the export
// remembered (history/ExportRecord.h) for the next "since the last export".
// The screen asks the questions and tells the outcome.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domain/Result.h"
#include "store/DataFolder.h"

namespace tt::history {

// What the person chose.
struct ExportRequest {
    std::optional<std::string> key;  // one Player Set; none: every Player Set of the list
    std::string path;                // the file to write
    std::string since;               // a date-time (ExportCsv); empty: everything
};

struct ExportDone {
    std::size_t rounds = 0;  // the Rounds written
    // The file is written, but the system could not confirm it is on disk.
    std::string warning;
    // Why the export could not be remembered; empty when it was.
    std::string notNoted;
};

class ExportModel {
public:
    explicit ExportModel(const store::DataFolder& folder) : folder_(folder) {}

    // The Player Sets offered, as the list holds them; none when it cannot be read.
    std::vector<std::string> PlayerSets() const;
    // When results were last exported to a file of the name `path` ends in
    // (its folder does not count); empty when never.
    std::string LastExportTo(const std::string& path) const;
    // Reads the results and writes the file through a temporary beside it (a
    // crash leaves the old file or the new one), then remembers the export as
    // made when the reading began: a change made while it runs goes in the
    // next one. Fails, with nothing written, when the results cannot be read
    // or the file cannot be written.
    Result<ExportDone> Export(const ExportRequest& request) const;

private:
    const store::DataFolder& folder_;
};

// The date-time an export "since a day" keeps changes from: the day's
// midnight, "2026-11-03 00:00:00".
std::string SinceDay(int year, int month, int day);

}  // namespace tt::history
