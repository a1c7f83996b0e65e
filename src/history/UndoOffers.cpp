// What File > Undo and File > Redo offer over every Player Set, and what the
// changes are called.

#include <algorithm>
#include <map>

#include "history/KeeperParts.h"
#include "history/MergeWrite.h"
#include "history/RoundsState.h"
#include "history/changes/ChangeKinds.h"

namespace tt::history {

namespace fs = std::filesystem;
using namespace keeper_parts;

namespace {

// The other Player Sets of the import or rename `offer` names, whose import
// or rename is the change to undo (or redo) too; an import's description
// counts the Rounds of them all.
void GatherOthers(UndoOffer& offer, const std::map<std::string, UndoOfferCache::Entry>& seen, bool redo) {
    const EventKind kind = offer.change.kind;
    if (kind != EventKind::Import && !IsRenaming(kind)) return;
    std::int64_t rounds = offer.change.round;
    for (const auto& [key, e] : seen) {
        const auto& c = redo ? e.undo.toRedo : e.undo.toRevert;
        const bool sameKind = c && (c->kind == kind || (IsRenaming(c->kind) && IsRenaming(kind)));
        if (key == offer.key || !e.readable || !sameKind || c->when != offer.change.when ||
            c->revertedWhen != offer.change.revertedWhen || c->from != offer.change.from || c->to != offer.change.to)
            continue;
        offer.others.push_back(key);
        if (c->kind == EventKind::Join) offer.joins.push_back(key);
        rounds += c->round;
    }
    if (kind == EventKind::Import) offer.description = ChangeDescription{EventKind::Import, rounds, {}, {}, {}, false};
}

}  // namespace

std::optional<ChangeDescription> DescribeChange(const ChangeNote& c, const Replayed& now, std::string_view key, bool redo) {
    return WithKind(c.kind, [&]<class Home>() { return Home::Describe(c, now, key, redo); });
}

namespace {

// What an offer says of a change that stands (or was reverted).
ChangeDescription Described(const ChangeNote& c, const Replayed& now, std::string_view key, bool redo) {
    return DescribeChange(c, now, key, redo).value_or(ChangeDescription{c.kind, 0, std::string(key), {}, {}, false});
}

}  // namespace

UndoOffers FindUndoOffers(const store::DataFolder& folder, UndoOfferCache* cache) {
    // The latest of what is offered: by time, then by which history was written last.
    struct Latest {
        std::string when;
        std::int64_t written = 0;
        bool operator>(const Latest& o) const { return when > o.when || (when == o.when && written > o.written); }
    };
    UndoOfferCache scratch;
    UndoOfferCache& known = cache ? *cache : scratch;
    std::map<std::string, UndoOfferCache::Entry> seen;
    UndoOffers offers;
    Latest undo, redo, change;
    ForEachHistory(folder, [&](const std::string& key, const store::FileStamp& history, const store::FileStamp& file) {
        // A Player Set whose files are as they were last time is not read again.
        auto it = known.entries.find(key);
        if (it == known.entries.end() || it->second.history != history || it->second.file != file) {
            UndoOfferCache::Entry e{history, file, false, {}, {}, {}};
            auto st = ReadHistoryStateOfRounds(folder, key);  // the events themselves are not needed
            if (st) {
                e.undo = st->replayed.undo;
                e.latestWhen = st->history.latestWhen;
            }
            if (st && (st->agreement != Agreement::Disagree || st->unrebuilt)) {
                e.readable = true;
                if (e.undo.toRevert) e.undoDescription = Described(*e.undo.toRevert, st->replayed, key, false);
                if (e.undo.toRedo) e.redoDescription = Described(*e.undo.toRedo, st->replayed, key, true);
            }
            it = known.entries.insert_or_assign(key, std::move(e)).first;
        }
        const UndoOfferCache::Entry& e = seen.emplace(key, it->second).first->second;
        const std::int64_t written = history.mtime;
        const UndoState& u = e.undo;
        // A change ends what can be redone even where the file no longer
        // agrees with its history (deleted or changed by hand): it was made.
        if (Latest{u.lastChangeWhen, written} > change) change = {u.lastChangeWhen, written};
        if (!e.readable) return;
        if (u.toRevert && (!offers.undo || Latest{u.toRevert->when, written} > undo)) {
            offers.undo = UndoOffer{key, *u.toRevert, e.undoDescription, {}, {}};
            undo = {u.toRevert->when, written};
        }
        if (u.toRedo && (!offers.redo || Latest{u.toRedo->revertedWhen, written} > redo)) {
            offers.redo = UndoOffer{key, *u.toRedo, e.redoDescription, {}, {}};
            redo = {u.toRedo->revertedWhen, written};
        }
    });
    // Each merge is one change over all the Player Sets it changed, made
    // when this folder made it (not at the times its Rounds carry).
    for (auto& merge : FindMergeOffers(folder, &known.merges)) {
        if (Latest{merge.made, merge.written} > change) change = {merge.made, merge.written};
        if (!merge.offered) continue;
        const Latest at{merge.when, merge.written};
        UndoOffer offer{merge.keys.empty() ? std::string() : merge.keys.front(), ChangeNote{}, merge.description, {}, {}};
        offer.mergeRecord = merge.record;
        offer.change.kind = EventKind::Merged;
        (merge.redo ? offer.change.revertedWhen : offer.change.when) = merge.when;
        if (!merge.keys.empty()) offer.others.assign(merge.keys.begin() + 1, merge.keys.end());
        std::optional<UndoOffer>& slot = merge.redo ? offers.redo : offers.undo;
        Latest& best = merge.redo ? redo : undo;
        if (!slot || !(best > at)) {
            slot = std::move(offer);
            best = at;
        }
    }
    // A change made after the latest revert ends what can be redone.
    if (offers.redo && change > redo) offers.redo.reset();
    if (offers.undo) GatherOthers(*offers.undo, seen, false);
    if (offers.redo) GatherOthers(*offers.redo, seen, true);
    known.entries = std::move(seen);  // Player Sets no longer there are forgotten
    return offers;
}

void NoteLinesAhead(const store::DataFolder& folder, const UndoOfferCache& read, const std::string& now) {
    std::string latest;
    for (const auto& [key, e] : read.entries) latest = std::max(latest, e.latestWhen);
    if (latest > now) NoteLatestLine(folder, latest);
}

}  // namespace tt::history
