#include "history/RoundsState.h"

#include "history/HistoryReader.h"

namespace tt::history {

Result<HistoryState> ReadHistoryStateOfRounds(const store::DataFolder& folder, std::string_view key) {
    auto read = ReadHistoryRounds(HistoryPath(folder, key));
    // A rebuild reverted or last, or a history of another key, are told apart
    // by the whole read, which keeps the events to do so.
    if (read && *read && !(*read)->undo.rebuildTaken && !((*read)->last && (*read)->last->kind == EventKind::Rebuild) &&
        (*read)->undo.key == key) {
        RoundsRead& r = **read;
        auto file = store::LoadPlayerSet(folder, key);
        if (file) {
            HistoryState st;
            st.history = std::move(r.parsed.history);
            st.tornLine = std::move(r.parsed.tornLine);
            st.replayed = FoldHistory(st.history, std::move(r.items), std::move(r.undo));
            if (*file == st.replayed.file) {
                st.agreement = Agreement::Agree;
                return st;
            }
        }
    }
    // No history, a damaged one, or a file that disagrees with it or that a
    // change was cut short in: said as the whole read says it.
    return ReadHistoryState(folder, key);
}

}  // namespace tt::history
