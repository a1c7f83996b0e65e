#pragma once
// The record of a change over several Player Sets: an import, a rename or a
// merge (and the undo or redo of a rename or a merge).
//
// Every such change goes the same way. Its record is written whole, through
// the history's temporary, before the change's files (an import writes its
// new histories first and then the record again as committed); once the
// record says so, the change has happened. Its files and the lists follow,
// each step looking at what is there before it writes, and the record is
// removed (or, for a merge, marked done and kept for File > Undo). The next
// start reads every record left, proves it against the folder before writing
// anything (history/Recovery.h), and completes it. While a record is left
// unfinished, no other change over several Player Sets begins.
//
// What this file holds is what the kinds share: where each record is, how it
// is read and written, and how the start words one it cannot finish. What a
// record says is its kind's (Import.cpp, Rename.cpp, MergeWrite.cpp).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "store/DataFolder.h"

namespace tt::history {

class ChangeRecord {
public:
    // The record of an import (Data/History/Import), of a rename
    // (Data/History/Rename), and of the merge numbered `number`
    // (Data/History/Merges/<number>; 0 is Data/History/Merge, the one record
    // an older program kept).
    static ChangeRecord Import(const store::DataFolder& folder);
    static ChangeRecord Rename(const store::DataFolder& folder);
    static ChangeRecord Merge(const store::DataFolder& folder, long number);

    const std::filesystem::path& Path() const { return path_; }
    // Its first line, which says what kind of record it is and its version.
    std::string_view Title() const { return title_; }

    // The lines after the title; nothing when there is no record. A record
    // whose last line lacks its end, or whose first line is not the title, is
    // damaged: it is always written whole, so something else cut or wrote it.
    Result<std::optional<std::vector<std::string>>> ReadLines() const;
    // The record as its kind reads it: its lines after the title made into
    // what they say by `decode`, which words a line at fault through
    // Damaged(). Nothing when there is no record.
    template <class T>
    Result<std::optional<T>> ReadAs(Result<T> (*decode)(const std::vector<std::string>&, const ChangeRecord&)) const {
        auto lines = ReadLines();
        if (!lines) return lines.error();
        if (!lines->has_value()) return std::optional<T>();
        auto decoded = decode(**lines, *this);
        if (!decoded) return decoded.error();
        return std::optional<T>(std::move(*decoded));
    }
    // The title, then `lines`, written whole through the history's temporary.
    Status WriteLines(const std::vector<std::string>& lines, std::string* warning) const;
    // The record's bytes, title included, written whole the same way.
    Status WriteBytes(const std::string& bytes, std::string* warning) const;
    // Removes the record; one already gone is fine.
    Status Remove(std::string* warning = nullptr) const;

    // "<record>, <path>, is damaged (line <n>)", `n` counting its lines from
    // 1, the title's included.
    Error Damaged(std::size_t line) const;
    // What the start says of a record it leaves because it names a Player Set
    // (`key`) it did not write, and why.
    Error Left(const std::string& key, const std::string& why) const;

private:
    ChangeRecord(std::filesystem::path path, std::filesystem::path temp, std::string_view title, std::string_view what);
    std::filesystem::path path_, temp_;
    std::string_view title_, what_;
};

// Fails, with a sentence saying which, while an import, a rename or a merge
// (or an undo or redo of one) is cut short and not yet finished: the next
// start finishes it, and no other change over several Player Sets may begin
// before.
Status NoChangeCutShort(const store::DataFolder& folder);

// Whether a name in Data/History is one of the records' (or their folder's).
bool IsChangeRecordName(const store::DataFolder& folder, const std::string& name);

}  // namespace tt::history
