// What File > Undo and File > Redo offer over every Player Set, and what the
// changes are called.

#include <map>

#include "history/KeeperParts.h"
#include "history/MergeWrite.h"
#include "history/changes/ChangeKinds.h"

namespace tt::history {

namespace fs = std::filesystem;
using namespace keeper_parts;

std::string RoundsCount(std::int64_t rounds) {
    return " of " + std::to_string(rounds) + (rounds == 1 ? " Round" : " Rounds");
}

namespace {

// The other Player Sets of the import or rename `offer` names, whose import
// or rename is the change to undo (or redo) too; an import's title counts the
// Rounds of them all.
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
    if (kind == EventKind::Import) offer.title = ChangeTitle(ChangeDescription{EventKind::Import, rounds, {}, {}, {}, false});
}

}  // namespace

std::optional<ChangeDescription> DescribeChange(const ChangeNote& c, const Replayed& now, std::string_view key, bool redo) {
    return WithKind(c.kind, [&]<class Home>() { return Home::Describe(c, now, key, redo); });
}

std::string ChangeTitle(const ChangeDescription& d) {
    const std::string of = " of " + d.key;
    const std::string number = std::to_string(d.number);
    switch (d.kind) {
        case EventKind::Round: return "Round " + number + of;
        case EventKind::Close: return "Early Close of Tourney " + number + of;
        case EventKind::Correct: return "Correction of Round " + number + of;
        case EventKind::Delete: return "Deletion of Round " + number + of;
        case EventKind::Undo: return "Removal of Round " + number + of;
        case EventKind::Import: return "Import" + RoundsCount(d.number);
        case EventKind::Rename:
        case EventKind::Join: return RenameTitle(d.from, d.to);
        case EventKind::Rebuild: return "Rebuild of the file" + of;
        case EventKind::Merged: {
            const std::string what = d.asImport ? "Import" : "Merge";
            return d.number == 0 ? what : what + RoundsCount(d.number);
        }
        case EventKind::State:
        case EventKind::Revert:
        case EventKind::Redo: break;
    }
    return {};
}

std::string ChangeTitle(const ChangeNote& c, const Replayed& now, std::string_view key, bool redo) {
    const auto d = DescribeChange(c, now, key, redo);
    return d ? ChangeTitle(*d) : std::string();
}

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
            auto st = ReadHistoryState(folder, key);
            if (st && (st->agreement != Agreement::Disagree || st->unrebuilt)) {
                e.readable = true;
                e.undo = st->replayed.undo;
                if (e.undo.toRevert) e.undoTitle = ChangeTitle(*e.undo.toRevert, st->replayed, key, false);
                if (e.undo.toRedo) e.redoTitle = ChangeTitle(*e.undo.toRedo, st->replayed, key, true);
            }
            it = known.entries.insert_or_assign(key, std::move(e)).first;
        }
        const UndoOfferCache::Entry& e = seen.emplace(key, it->second).first->second;
        if (!e.readable) return;
        const std::int64_t written = history.mtime;
        const UndoState& u = e.undo;
        if (u.toRevert && (!offers.undo || Latest{u.toRevert->when, written} > undo)) {
            offers.undo = UndoOffer{key, *u.toRevert, e.undoTitle, {}, {}};
            undo = {u.toRevert->when, written};
        }
        if (u.toRedo && (!offers.redo || Latest{u.toRedo->revertedWhen, written} > redo)) {
            offers.redo = UndoOffer{key, *u.toRedo, e.redoTitle, {}, {}};
            redo = {u.toRedo->revertedWhen, written};
        }
        if (Latest{u.lastChangeWhen, written} > change) change = {u.lastChangeWhen, written};
    });
    // The latest merge is one change over all the Player Sets it changed.
    if (auto merge = FindMergeOffer(folder)) {
        const Latest at{merge->when, store::StampOf(MergeRecordPath(folder)).mtime};
        UndoOffer offer{merge->keys.empty() ? std::string() : merge->keys.front(), ChangeNote{}, merge->title, {}, {}};
        offer.change.kind = EventKind::Merged;
        (merge->redo ? offer.change.revertedWhen : offer.change.when) = merge->when;
        if (!merge->keys.empty()) offer.others.assign(merge->keys.begin() + 1, merge->keys.end());
        std::optional<UndoOffer>& slot = merge->redo ? offers.redo : offers.undo;
        Latest& best = merge->redo ? redo : undo;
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

}  // namespace tt::history
