#include "history/HistoryReader.h"

#include <vector>

#include "history/Standing.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;

namespace {

// Keeps what stands of the events read so far, and the last event as it came.
class Compacting {
public:
    explicit Compacting(const HistoryParser& parser) : parser_(parser) {}

    std::optional<std::string> Add(Event&& e) {
        // The header, read before any event, names the Player Set.
        if (!standing_) standing_.emplace(parser_.Key());
        if (last_) {
            Event before = std::move(*last_);
            last_.reset();
            const EventKind kind = before.kind;
            const int round = before.round;
            if (kind == EventKind::Correct) {
                // A correction keeps the Round's place and date: only its entries change.
                standing_->Apply(kind, round, Event{}, [&before](Event& kept) { kept.entry = std::move(before.entry); });
            } else {
                standing_->Apply(kind, round, std::move(before), [](Event&) {});
            }
        }
        if (auto why = standing_->Check(e)) return why;
        last_ = std::move(e);
        return std::nullopt;
    }

    std::vector<Event> Take() {
        std::vector<Event> events = standing_ ? std::move(standing_->Items()) : std::vector<Event>{};
        if (last_) events.push_back(std::move(*last_));
        return events;
    }

private:
    const HistoryParser& parser_;
    std::optional<Standing<Event>> standing_;
    std::optional<Event> last_;
};

}  // namespace

Result<ParsedHistory> ParseHistoryForReplay(std::string_view bytes) {
    std::optional<Compacting> compacting;
    HistoryParser parser([&](Event&& e, std::size_t) { return compacting->Add(std::move(e)); });
    compacting.emplace(parser);
    if (Status s = parser.Feed(bytes); !s) return Error{s.message()};
    auto parsed = parser.Finish();
    if (!parsed) return parsed;
    parsed->history.events = compacting->Take();
    return parsed;
}

Result<std::optional<ParsedHistory>> ReadHistoryFile(const fs::path& path) {
    std::optional<Compacting> compacting;
    HistoryParser parser([&](Event&& e, std::size_t) { return compacting->Add(std::move(e)); });
    compacting.emplace(parser);
    auto present = store::ReadPiecesIfPresent(path, kMaxHistoryBytes, [&](std::string_view piece) { return parser.Feed(piece); });
    if (!present) return present.error();
    if (!*present) return std::optional<ParsedHistory>{};
    auto parsed = parser.Finish();
    if (!parsed) return parsed.error();
    parsed->history.events = compacting->Take();
    return std::optional<ParsedHistory>{std::move(parsed).value()};
}

}  // namespace tt::history
