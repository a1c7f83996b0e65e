#include "history/HistoryReader.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <vector>

#include "history/Standing.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;

namespace {

// Keeps what stands of the events read so far, and the last event as it came:
// as events (Slot = Event), or as the Rounds and closes alone (Slot = Played).
template <class Slot>
class Compacting {
public:
    // `expected`: about how many Rounds and closes will stand, room made for them at once.
    Compacting(const HistoryParser& parser, std::size_t expected) : parser_(parser), expected_(expected) {}

    std::optional<std::string> Add(Event&& e) {
        // The header, read before any event, names the Player Set.
        if (!standing_) {
            standing_.emplace(parser_.Key());
            try {
                standing_->Items().reserve(expected_);
            } catch (const std::bad_alloc&) {
                // No room for so many at once: they are made room for as they come.
            }
        }
        if (last_) ApplyLast();
        if (auto why = standing_->Check(e)) return why;
        if (e.kind == EventKind::Join) {
            auto joined = JoinedItems<Slot>(e, standing_->KeyAfterJoin(e));
            if (!joined) return joined.error().message;
            joinedOfLast_ = std::move(*joined);
        }
        last_ = std::move(e);
        return std::nullopt;
    }

    // The events, and the key they begin with.
    std::vector<Event> Take(std::string& key)
        requires std::is_same_v<Slot, Event>
    {
        std::vector<Event> events;
        if (standing_) {
            events = standing_->TakeAsEvents();
            key = standing_->Key();
        }
        if (last_) events.push_back(std::move(*last_));
        return events;
    }

    // What stands after every event, the last one applied as well (nothing
    // before the header), and that last event as it was read.
    Standing<Slot>* StandingAfterAll(std::optional<Event>& last) {
        if (last_) {
            last = *last_;
            ApplyLast();
            last_.reset();
        }
        return standing_ ? &*standing_ : nullptr;
    }

private:
    // Applied where it lies: a Round or close is moved once, into what stands.
    void ApplyLast() {
        Event& before = *last_;
        if (before.kind == EventKind::Join) {
            standing_->Apply(before, Slot{}, [](Slot&) {}, std::move(joinedOfLast_));
        } else if (before.kind == EventKind::Correct) {
            // A correction keeps the Round's place and date: only its entries change.
            standing_->Apply(before, Slot{}, [&before](Slot& kept) { kept.entry = std::move(before.entry); });
        } else if constexpr (std::is_same_v<Slot, Event>) {
            standing_->Apply(before, std::move(before), [](Slot&) {});
        } else {
            standing_->Apply(before, PlayedFrom(before), [](Slot&) {});
        }
    }

    const HistoryParser& parser_;
    std::size_t expected_;
    std::optional<Standing<Slot>> standing_;
    std::optional<Event> last_;
    std::vector<Slot> joinedOfLast_;  // when the last event is a join: what stands in the history it takes in
};

// A round line is at least 100 bytes and a close line about 40, and a
// history is mostly Rounds: room for an event every 80 bytes (a close after
// every fourth Round) is made before the first, so that the events kept are
// not moved again and again as they grow (each is some 500 bytes). A history
// of many undos gets room it does not use, which takes no memory until it is
// written.
constexpr std::size_t kBytesAnEventTakes = 80;

// A parser whose events are kept as the replay needs them; `bytes`: about how long the history is.
template <class Slot>
struct ReplayReader {
    std::optional<Compacting<Slot>> compacting;
    HistoryParser parser{[this](Event&& e, std::size_t) { return compacting->Add(std::move(e)); }};
    explicit ReplayReader(std::size_t bytes) { compacting.emplace(parser, bytes / kBytesAnEventTakes); }
    Result<ParsedHistory> Finish() {
        auto parsed = parser.Finish();
        if (parsed) parsed->history.events = compacting->Take(parsed->history.key);
        return parsed;
    }
};

// Feeds the file at `path` to `reader` piece by piece; false when there is no file.
template <class Reader>
Result<bool> ReadInto(const fs::path& path, std::optional<Reader>& reader) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);  // a guess: what is read decides
    reader.emplace(ec ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxHistoryBytes)));
    return store::ReadPiecesIfPresent(path, kMaxHistoryBytes,
                                      [&reader](std::string_view piece) { return reader->parser.Feed(piece); });
}

}  // namespace

Result<ParsedHistory> ParseHistoryForReplay(std::string_view bytes) {
    ReplayReader<Event> reader(bytes.size());
    if (Status s = reader.parser.Feed(bytes); !s) return Error{s.message()};
    return reader.Finish();
}

Result<std::optional<ParsedHistory>> ReadHistoryFile(const fs::path& path) {
    std::optional<ReplayReader<Event>> reader;
    auto present = ReadInto(path, reader);
    if (!present) return present.error();
    if (!*present) return std::optional<ParsedHistory>{};
    auto parsed = reader->Finish();
    if (!parsed) return parsed.error();
    return std::optional<ParsedHistory>{std::move(parsed).value()};
}

Result<std::optional<RoundsRead>> ReadHistoryRounds(const fs::path& path) {
    std::optional<ReplayReader<Played>> reader;
    auto present = ReadInto(path, reader);
    if (!present) return present.error();
    if (!*present) return std::optional<RoundsRead>{};
    auto parsed = reader->parser.Finish();
    if (!parsed) return parsed.error();
    RoundsRead read{std::move(*parsed), {}, {}, {}};
    if (Standing<Played>* standing = reader->compacting->StandingAfterAll(read.last)) {
        read.undo = UndoOf(*standing);
        read.items = std::move(standing->Items());
    }
    return std::optional<RoundsRead>{std::move(read)};
}

}  // namespace tt::history
