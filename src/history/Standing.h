#pragma once
// What a history's events leave standing: the one rule for undo, correction
// and deletion, applied event by event. An undo removes the last Round and any
// early close made after it; a correction replaces a Round's entries and keeps
// its place and date; a deletion removes one Round; Rounds and closes are
// added where they come. `Slot` is what is kept for a Round or a close: a
// pointer into the events (Item) or the event itself.

#include <optional>
#include <string>
#include <vector>

#include "history/HistoryFile.h"

namespace tt::history {

inline bool IsClose(const Event& e) { return e.kind == EventKind::Close; }

template <class Slot>
class Standing {
public:
    explicit Standing(std::string key) : key_(std::move(key)) {}

    // Why `e` cannot follow what stands; nothing when it can.
    std::optional<std::string> Check(const Event& e) {
        const bool named = e.kind == EventKind::Round || e.kind == EventKind::Correct;
        if (named && PlayerSetKey(e.entry.player1, e.entry.player2, e.entry.difficulty) != key_)
            return "its Round is not of the Player Set " + key_;
        if (e.kind == EventKind::Undo && Rounds() == 0) return std::string("there is no Round to undo");
        if ((e.kind == EventKind::Correct || e.kind == EventKind::Delete) &&
            (e.round < 1 || static_cast<std::size_t>(e.round) > Rounds()))
            return "there is no Round " + std::to_string(e.round);
        return std::nullopt;
    }

    // Applies an event that passed Check; `slot` stands for it where it is kept.
    template <class Replace>
    void Apply(EventKind kind, int round, Slot slot, Replace replaceEntry) {
        switch (kind) {
            case EventKind::Round:
                Reindex();
                rounds_.push_back(items_.size());
                items_.push_back(std::move(slot));
                break;
            case EventKind::Close: items_.push_back(std::move(slot)); break;
            case EventKind::Undo:
                Reindex();
                items_.resize(rounds_.back());
                rounds_.pop_back();
                break;
            case EventKind::Correct:
                Reindex();
                replaceEntry(items_[rounds_[static_cast<std::size_t>(round - 1)]]);
                break;
            case EventKind::Delete:
                Reindex();
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(rounds_[static_cast<std::size_t>(round - 1)]));
                dirty_ = true;
                break;
        }
    }

    std::vector<Slot>& Items() { return items_; }

private:
    std::size_t Rounds() {
        Reindex();
        return rounds_.size();
    }
    void Reindex() {
        if (!dirty_) return;
        rounds_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!IsClose(items_[i])) rounds_.push_back(i);
        dirty_ = false;
    }

    std::string key_;
    std::vector<Slot> items_;
    std::vector<std::size_t> rounds_;  // where each Round stands among the items
    bool dirty_ = false;               // `rounds_` must be worked out again
};

}  // namespace tt::history
