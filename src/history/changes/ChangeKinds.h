#pragma once
// The table of the kinds of history line: each EventKind and its home, where
// everything that kind does is said once (LineKind.h lists what a home says).
// Code that acts by kind calls through WithKind. A new kind of change is a new
// EventKind, its home, and its row here.

#include <optional>
#include <string_view>

#include "history/changes/MarkKinds.h"
#include "history/changes/RoundKinds.h"
#include "history/changes/WholeKinds.h"

namespace tt::history {

template <class... Homes>
struct KindTable {};

using LineKinds = KindTable<RoundKind, CloseKind, UndoKind, CorrectKind, DeleteKind, RevertKind, RedoKind, ImportKind,
                            RenameKind, RebuildKind, JoinKind, StateKind, MergedKind>;

namespace detail {

template <class F, class Home, class... Rest>
decltype(auto) Dispatch(EventKind kind, F& f, KindTable<Home, Rest...>) {
    if constexpr (sizeof...(Rest) == 0) {
        return f.template operator()<Home>();  // every kind has a row: the last is the one left
    } else {
        if (kind == Home::kKind) return f.template operator()<Home>();
        return Dispatch(kind, f, KindTable<Rest...>{});
    }
}

template <class... Homes>
std::optional<EventKind> KindOfWord(std::string_view word, KindTable<Homes...>) {
    std::optional<EventKind> kind;
    ((word == Homes::kWord ? (kind = Homes::kKind, true) : false) || ...);
    return kind;
}

}  // namespace detail

// Calls `f.template operator()<Home>()` for the home of `kind` and gives what it gives.
template <class F>
decltype(auto) WithKind(EventKind kind, F&& f) {
    return detail::Dispatch(kind, f, LineKinds{});
}

// The kind whose line begins with `word`; nothing for a word no kind has.
inline std::optional<EventKind> KindOfWord(std::string_view word) { return detail::KindOfWord(word, LineKinds{}); }

}  // namespace tt::history
