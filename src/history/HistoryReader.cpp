#include "history/HistoryReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "history/Standing.h"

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

Error SystemError(const std::string& what, const fs::path& path, int err) {
    return Error{what + " " + path.string() + ": " + std::strerror(err)};
}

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
    // Never blocks on a pipe, never follows a link: judged by what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<ParsedHistory>{};
        if (errno == ELOOP) return Error{path.string() + " is a symbolic link, which the program does not follow"};
        return SystemError("Could not open", path, errno);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return SystemError("Could not look at", path, errno);
    if (!S_ISREG(st.st_mode)) return Error{path.string() + " is not a plain file"};
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxHistoryBytes)
        return Error{path.string() + " is larger than " + std::to_string(kMaxHistoryBytes >> 20) +
                     " MiB, the most a history may hold"};

    std::optional<Compacting> compacting;
    HistoryParser parser([&](Event&& e, std::size_t) { return compacting->Add(std::move(e)); });
    compacting.emplace(parser);
    std::vector<char> buffer(std::size_t{1} << 20);
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError("Could not read", path, errno);
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
        if (total > kMaxHistoryBytes)
            return Error{path.string() + " is larger than " + std::to_string(kMaxHistoryBytes >> 20) +
                         " MiB, the most a history may hold"};
        if (Status s = parser.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n))); !s) return Error{s.message()};
    }
    auto parsed = parser.Finish();
    if (!parsed) return parsed.error();
    parsed->history.events = compacting->Take();
    return std::optional<ParsedHistory>{std::move(parsed).value()};
}

}  // namespace tt::history
