/*
 * Carries out File > Export for a screen: it lists the Player Sets, finds when a file name was
 * last exported to, writes the CSV and then records the export. Export takes its time stamp first,
 * builds the CSV for one key or for all, replaces the chosen file, and only after that notes the
 * export in the record of past exports.
 */
#include "history/ExportModel.h"

#include <cstdio>
#include <filesystem>

#include "history/CsvExport.h"
#include "history/ExportRecord.h"
#include "history/Keeper.h"
#include "store/DurableFile.h"
#include "store/SetupLists.h"

namespace tt::history {

namespace {

// Only the last part of the path is kept, so the same file name in another folder matches the same
// record.
std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::vector<std::string> ExportModel::PlayerSets() const {
    auto keys = store::ReadEntries(folder_, store::SetupList::Keys);
    return keys ? std::move(*keys) : std::vector<std::string>{};
}

std::string ExportModel::LastExportTo(const std::string& path) const { return history::LastExportTo(folder_, FileNameOf(path)); }

Result<ExportDone> ExportModel::Export(const ExportRequest& request) const {
    // Taken before the export reads: a change made while it runs goes in the next one.
    const std::string when = NowLocal();
    ExportDone done;
    // With a key, only that Player Set is exported; otherwise every one is. Either call counts the
    // Rounds written into `done.rounds`.
    auto csv = request.key ? ExportCsv(folder_, {*request.key}, request.since, &done.rounds)
                           : ExportAllCsv(folder_, request.since, &done.rounds);
    if (!csv) return csv.error();
    auto written = store::ReplaceChosenFile(request.path, *csv);
    // A write failure returns before NoteExport, so a failed export is never remembered.
    if (!written) return written.error();
    done.warning = written->warning;
    // A failure to record the export does not fail the export itself. The file is written and the
    // reason is passed back in `notNoted`.
    if (Status noted = NoteExport(folder_, FileNameOf(request.path), when); !noted) done.notNoted = noted.message();
    return done;
}

std::string SinceDay(int year, int month, int day) {
    char text[64];
    // The year is padded to four digits and the month and day to two, so the text keeps the fixed
    // shape that DateTimeFault accepts. 64 bytes leaves room to spare.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", year, month, day);
    return text;
}

}  // namespace tt::history
