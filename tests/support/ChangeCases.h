#pragma once
// Every kind of change a keeper makes to Bob&Ann(Easy), for the tests that
// make each one while something goes wrong (a write fails, the power is cut):
// its name, the change itself (true: it was told done) and what the folder
// needs first. The Player Set holds seven Rounds, which decide its Tourney, so
// that the early close can be made.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "support/ExportOf.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::testing_support {

struct ChangeCase {
    const char* name;
    std::function<bool(history::Keeper&)> change;  // on the keeper's folder
    std::function<void()> prepare = [] {};        // on `folder`, before the change
};

inline std::vector<ChangeCase> EveryKindOfChange(const store::DataFolder& folder, const std::string& when) {
    using history::Keeper;
    static const std::string key = "Bob&Ann(Easy)";
    const auto R = [](int t1, int t2) { return MakeRound("Bob", "Ann", "Easy", t1, t2); };
    const auto figures = [](const store::DataFolder& f) {
        return recording::CurrentFiguresOf(**store::LoadPlayerSet(f, key), key);
    };
    // File > Undo (or Redo) as offered.
    const auto takeOffer = [when](bool redo) {
        return [when, redo](Keeper& k) {
            auto offers = history::FindUndoOffers(k.Folder());
            const auto& offer = redo ? offers.redo : offers.undo;
            return offer && k.TakeOffer(*offer, when, redo).ok();
        };
    };
    // Bob renamed Rob, which joins Bob&Ann(Easy) with a Rob&Ann(Easy) of one Round.
    const auto joinBobToRob = [&folder, when] {
        ASSERT_TRUE(Keeper(folder).RecordRound(MakeRound("Rob", "Ann", "Easy", 77, 33), when).ok());
        auto plan = history::PlanRename(folder, 1, "Bob", "Rob");
        ASSERT_TRUE(plan.ok() && !plan->joins.empty());
        ASSERT_TRUE(Keeper(folder).RenamePlayer(*plan, when).ok());
    };
    // A Round of Bob&Ann(Easy) typed on another machine a minute after the
    // Rounds here, merged from its export.
    const std::string later = when.substr(0, 14) + "01:00";
    // Undone later still, so that the undo is plainly the latest change: on one
    // second, changes are told apart by when their histories were written,
    // which a copy of the folder does not keep.
    const std::string latest = when.substr(0, 14) + "02:00";
    const std::string fromThere = ExportOf({MakeRound("Bob", "Ann", "Easy", 66, 55)}, later);
    const auto merge = [fromThere, later](const store::DataFolder& into) {
        auto plan = history::PlanMerge(into, fromThere);
        return plan.ok() && plan->merges && history::WriteMerge(into, *plan, later).ok();
    };
    // The other machine holds this folder's Rounds of Bob&Ann(Easy), renamed Bob
    // to Rob there, and one more: its export, worked out before the change (so
    // that nothing the change is watched for happens in the other folder), is
    // merged here by moving Bob&Ann(Easy) to Rob&Ann(Easy) as one change.
    const auto renamedThere = std::make_shared<std::string>();
    const auto exportRenamedThere = [&folder, later, renamedThere] {
        auto here = history::ExportCsv(folder, {key});
        ASSERT_TRUE(here.ok()) << here.error().message;
        TempFolder tmp;
        store::DataFolder there(tmp.path());
        ASSERT_TRUE(there.EnsureFolders().ok() && store::EnsureSetList(there).ok());
        ASSERT_TRUE(history::ImportCsv(there, *here, {}, later).ok());
        Keeper k(there);
        auto rename = history::PlanRename(there, 1, "Bob", "Rob");
        ASSERT_TRUE(rename.ok()) << rename.error().message;
        ASSERT_TRUE(k.RenamePlayer(*rename, later).ok());
        ASSERT_TRUE(k.RecordRound(MakeRound("Rob", "Ann", "Easy", 44, 80), later).ok());
        auto csv = history::ExportAllCsv(there);
        ASSERT_TRUE(csv.ok()) << csv.error().message;
        *renamedThere = *csv;
    };
    const auto followRename = [later, renamedThere](const store::DataFolder& into) {
        auto plan = history::PlanMerge(into, *renamedThere);
        return plan.ok() && !plan->follows.empty() && history::WriteMerge(into, *plan, later).ok();
    };
    return {
        {"record", [=](Keeper& k) { return k.RecordRound(R(60, 90), when).ok(); }},
        {"a new Player Set's first Round",
         [=](Keeper& k) { return k.RecordRound(MakeRound("Cy", "Dee", "Hard", 70, 60), when).ok(); }},
        {"early close", [=](Keeper& k) { return k.CloseTourneyEarly(figures(k.Folder()), when).ok(); }},
        {"undo", [=](Keeper& k) { return k.UndoLastRound(key, when).ok(); }},
        {"correction", [=](Keeper& k) { return k.CorrectRound(key, 2, R(50, 40), when).ok(); }},
        {"deletion", [=](Keeper& k) { return k.DeleteRound(key, 1, when).ok(); }},
        {"rebuild", [=](Keeper& k) { return k.RebuildFromHistory(key, when).ok(); },
         [&folder] { std::filesystem::remove(folder.PlayerSetPath(key)); }},
        {"undo of a rebuild", [=](Keeper& k) {
             auto offer = history::FindUndoOffers(k.Folder()).undo;
             return offer && k.TakeOffer(*offer, when, false).ok();
         },
         [&folder, when] {
             std::filesystem::remove(folder.PlayerSetPath(key));
             ASSERT_TRUE(Keeper(folder).RebuildFromHistory(key, when).ok());
         }},
        // The first revert of a history also rewrites it as version 2.
        {"revert of a correction", [=](Keeper& k) { return k.Revert(key, when).ok(); },
         [&folder, R, when] { ASSERT_TRUE(Keeper(folder).CorrectRound(key, 2, R(50, 40), when).ok()); }},
        {"undo of an import", [=](Keeper& k) {
             auto offer = history::FindUndoOffers(k.Folder()).undo;
             return offer && k.TakeOffer(*offer, when, false).ok();
         },
         [&folder, when] {
             // Two Rounds of Cy&Dee(Hard), from another machine, imported a
             // minute after the Rounds typed here: changes of one second are
             // told apart by when their histories were written, which a copy
             // of the folder does not keep.
             const std::string imported = when.substr(0, 14) + "01:00";
             ASSERT_LT(when, imported);
             const std::string csv =
                 ExportOf({MakeRound("Cy", "Dee", "Hard", 70, 60), MakeRound("Cy", "Dee", "Hard", 50, 60)}, when);
             ASSERT_TRUE(history::ImportCsv(folder, csv, {}, imported).ok());
         }},
        {"rename of a player", [=](Keeper& k) {
             auto plan = history::PlanRename(k.Folder(), 1, "Bob", "Rob");
             return plan && k.RenamePlayer(*plan, when).ok();
         }},
        {"undo of a rename", [=](Keeper& k) {
             auto offer = history::FindUndoOffers(k.Folder()).undo;
             return offer && k.TakeOffer(*offer, when, false).ok();
         },
         [&folder, when] {
             auto plan = history::PlanRename(folder, 1, "Bob", "Rob");
             ASSERT_TRUE(plan.ok());
             ASSERT_TRUE(Keeper(folder).RenamePlayer(*plan, when).ok());
         }},
        // Rob&Ann(Easy) has a Round of its own: renaming Bob to Rob joins the two Player Sets.
        {"rename that joins two Player Sets", [=](Keeper& k) {
             auto plan = history::PlanRename(k.Folder(), 1, "Bob", "Rob");
             return plan && k.RenamePlayer(*plan, when).ok();
         },
         [&folder, when] { ASSERT_TRUE(Keeper(folder).RecordRound(MakeRound("Rob", "Ann", "Easy", 77, 33), when).ok()); }},
        {"undo of a join", takeOffer(false), joinBobToRob},
        {"redo of a join", takeOffer(true),
         [&folder, latest, joinBobToRob] {
             joinBobToRob();
             auto offer = history::FindUndoOffers(folder).undo;
             ASSERT_TRUE(offer.has_value());
             ASSERT_TRUE(Keeper(folder).TakeOffer(*offer, latest, false).ok());
         }},
        {"merge", [=](Keeper& k) { return merge(k.Folder()); }},
        {"undo of a merge", takeOffer(false), [&folder, merge] { ASSERT_TRUE(merge(folder)); }},
        {"redo of a merge", takeOffer(true),
         [&folder, latest, merge] {
             ASSERT_TRUE(merge(folder));
             auto offer = history::FindUndoOffers(folder).undo;
             ASSERT_TRUE(offer.has_value());
             ASSERT_TRUE(Keeper(folder).TakeOffer(*offer, latest, false).ok());
         }},
        {"merge that follows a rename made there", [=](Keeper& k) { return followRename(k.Folder()); }, exportRenamedThere},
        {"undo of a merge that follows a rename", takeOffer(false),
         [&folder, exportRenamedThere, followRename] {
             exportRenamedThere();
             ASSERT_TRUE(followRename(folder));
         }},
        {"redo of a deletion", [=](Keeper& k) { return k.Redo(key, when).ok(); },
         [&folder, when] {
             Keeper k(folder);
             ASSERT_TRUE(k.DeleteRound(key, 3, when).ok());
             ASSERT_TRUE(k.Revert(key, when).ok());
         }},
    };
}

}  // namespace tt::testing_support
