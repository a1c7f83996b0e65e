/*
 * Holds the entries gained by three setup lists and an optional last set, and turns them into
 * tab-separated record lines and back. Lines writes each entry as its list's file name then the
 * text; ReadLine takes such lines one at a time into the same members. The `escaped` flag must
 * match both ways for the lines to read back.
 */
#include "history/ListsGained.h"

#include "history/HistoryFile.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

constexpr std::string_view kLast = "Listc";

}  // namespace

ListsGained::ListsGained(std::vector<std::string> keys, std::vector<std::string> player1Names,
                         std::vector<std::string> player2Names, std::optional<store::LastSet> lastSet)
    : listed{std::move(keys), std::move(player1Names), std::move(player2Names)}, last(std::move(lastSet)) {}

std::vector<std::string> ListsGained::Lines(bool escaped) const {
    const auto field = [escaped](const std::string& text) { return escaped ? EscapeField(text) : text; };
    std::vector<std::string> lines;
    for (std::size_t l = 0; l < 3; ++l)
        for (const auto& text : listed[l]) lines.push_back(std::string(store::FileNameOf(kGainedLists[l])) + '\t' + field(text));
    if (last)
        lines.push_back(std::string(kLast) + '\t' + field(last->player1) + '\t' + field(last->player2) + '\t' +
                        field(last->difficulty));
    return lines;
}

ListsGained::Read ListsGained::ReadLine(const std::vector<std::string_view>& f, bool escaped) {
    const auto field = [escaped](std::string_view text, std::string& out) {
        if (escaped) return UnescapeField(text, out);
        out.assign(text);
        return true;
    };
    // Only the first last-set line is taken. A second has four fields, so it matches no list below
    // and comes back NotOne.
    if (f.size() == 4 && f[0] == kLast && !last) {
        store::LastSet set;
        if (!field(f[1], set.player1) || !field(f[2], set.player2) || !field(f[3], set.difficulty)) return Read::Damaged;
        last = std::move(set);
        return Read::Entry;
    }
    for (std::size_t l = 0; l < 3; ++l) {
        if (f.size() != 2 || f[0] != store::FileNameOf(kGainedLists[l])) continue;
        // An unescaped record holds only entries that are plain file names.
        if (!escaped && !store::IsPlainFileName(f[1])) return Read::Damaged;
        std::string text;
        if (!field(f[1], text)) return Read::Damaged;
        listed[l].push_back(std::move(text));
        return Read::Entry;
    }
    return Read::NotOne;
}

Status ListsGained::AddTo(const store::DataFolder& folder, std::string* syncWarning) const {
    // Lists 1 and 2 are added before list 0. The first failure returns at once, and the lists
    // already added stay added.
    for (std::size_t l : {1, 2, 0})
        if (Status s = store::AddEntries(folder, kGainedLists[l], listed[l], syncWarning); !s) return s;
    if (last)
        if (Status s = store::SaveLastSet(folder, *last, syncWarning); !s) return s;
    return Status::Ok();
}

}  // namespace tt::history
