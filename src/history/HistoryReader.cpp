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
            // Applied where it lies: a Round or close is moved once, into what stands.
            Event& before = *last_;
            if (before.kind == EventKind::Join) {
                standing_->Apply(before, Event{}, [](Event&) {}, std::move(joinedOfLast_));
            } else if (before.kind == EventKind::Correct) {
                // A correction keeps the Round's place and date: only its entries change.
                standing_->Apply(before, Event{}, [&before](Event& kept) { kept.entry = std::move(before.entry); });
            } else {
                standing_->Apply(before, std::move(before), [](Event&) {});
            }
        }
        if (auto why = standing_->Check(e)) return why;
        if (e.kind == EventKind::Join) {
            auto joined = JoinedItems<Event>(e, standing_->KeyAfterJoin(e));
            if (!joined) return joined.error().message;
            joinedOfLast_ = std::move(*joined);
        }
        last_ = std::move(e);
        return std::nullopt;
    }

    // The events, and the key they begin with.
    std::vector<Event> Take(std::string& key) {
        std::vector<Event> events;
        if (standing_) {
            events = standing_->TakeAsEvents();
            key = standing_->Key();
        }
        if (last_) events.push_back(std::move(*last_));
        return events;
    }

private:
    const HistoryParser& parser_;
    std::optional<Standing<Event>> standing_;
    std::optional<Event> last_;
    std::vector<Event> joinedOfLast_;  // when the last event is a join: what stands in the history it takes in
};

// A parser whose events are kept as the replay needs them.
struct ReplayReader {
    std::optional<Compacting> compacting;
    HistoryParser parser{[this](Event&& e, std::size_t) { return compacting->Add(std::move(e)); }};
    ReplayReader() { compacting.emplace(parser); }
    Result<ParsedHistory> Finish() {
        auto parsed = parser.Finish();
        if (parsed) parsed->history.events = compacting->Take(parsed->history.key);
        return parsed;
    }
};

}  // namespace

Result<ParsedHistory> ParseHistoryForReplay(std::string_view bytes) {
    ReplayReader reader;
    if (Status s = reader.parser.Feed(bytes); !s) return Error{s.message()};
    return reader.Finish();
}

Result<std::optional<ParsedHistory>> ReadHistoryFile(const fs::path& path) {
    ReplayReader reader;
    auto present = store::ReadPiecesIfPresent(path, kMaxHistoryBytes,
                                              [&reader](std::string_view piece) { return reader.parser.Feed(piece); });
    if (!present) return present.error();
    if (!*present) return std::optional<ParsedHistory>{};
    auto parsed = reader.Finish();
    if (!parsed) return parsed.error();
    return std::optional<ParsedHistory>{std::move(parsed).value()};
}

}  // namespace tt::history
