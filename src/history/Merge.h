#pragma once
// Bringing together what two program folders recorded of one Player Set.
//
// Every Round has an identity that stays with it wherever it travels: a
// Round brought by an import or a merge keeps the one its file gave it, and a
// Round typed here takes one from its line (RoundId). What a history did to
// its Rounds is then told as facts about each identity:
//
//   - the Round as it stands (its entries), or that it was deleted;
//   - when that was last decided: when it was corrected, deleted, or put back
//     by File > Undo or Redo (nothing while it stands as typed);
//   - whether an early close stands right after it, and when that was last
//     decided (made, taken back or made again).
//
// Two Player Sets' facts merge identity by identity, and the later decision
// wins: of two corrections the later one stands, a deletion wins over a
// correction made before it and loses to one made after it, and an early
// close stays where its person made it, after the Round it followed. Equal
// times are settled the same way on every machine (a deletion before entries,
// then the larger entries; a close before none). So a merge gives the same
// facts whichever side does it, and merging again what is in already changes
// nothing.
//
// The merged facts are written as a merged block (HistoryFile.h): the Rounds
// in the order they were played (date and time, then identity), each early
// close after its Round, and state lines for what the Rounds do not show.
// Both machines then hold the same history, byte for byte.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/Result.h"
#include "history/HistoryFile.h"
#include "history/Replay.h"

namespace tt::history {

// A Round's identity where its line gives none: "t" and 16 hex digits worked
// out from its date and time, names, difficulty and races as typed.
std::string RoundId(const Event& round);

// What is known of one Round, or (with the identity "-") of the early close
// before every Round.
struct RoundFacts {
    std::string id{};
    std::string when{};                            // the Round's date and time: its place
    std::optional<recording::RoundEntry> entry{};  // as it stands; nothing: deleted
    std::string changed{};                         // when it was last corrected, deleted or put back; empty: never
    bool closed = false;                           // an early close stands right after it
    std::string closeChanged{};                    // when that was last decided; empty: never
};

struct SetFacts {
    std::string key;
    std::optional<store::PlayerSetFile> baseline;  // with the Player Set's names
    std::string baselineWhen;
    RoundFacts beforeEveryRound{std::string(kBeforeEveryRound)};
    std::vector<RoundFacts> rounds;  // by date and time, then identity; deleted ones too
    // When the Player Set took the names its key has (a rename or a join, or
    // the undo or redo of one); empty: never. Where one Player Set stands
    // under two keys on two machines, the later naming is the one both keep.
    std::string named{};
    // The identities of the Rounds that stand, in the order the history
    // leaves them (FactsOf only).
    std::vector<std::string> standing{};
};

// The facts a history holds. Fails when the history does not replay.
Result<SetFacts> FactsOf(const History& history);
Result<SetFacts> FactsOf(History&& history);

// A history's facts learnt event by event, so that events added to the
// history later are all that is read again (the export of the shared
// folder's file keeps one per Player Set between its writes).
class HistoryFacts {
public:
    explicit HistoryFacts(const std::string& key);
    ~HistoryFacts();
    HistoryFacts(const HistoryFacts&) = delete;
    HistoryFacts& operator=(const HistoryFacts&) = delete;

    // Learns the history's next event; why it cannot follow the ones before, if it cannot.
    std::optional<std::string> Learn(Event e);
    // The facts of the events learnt so far, for the history `h` heads (its
    // baseline; its events are not read): as FactsOf gives them.
    SetFacts Facts(const History& h) const;
    // The replay of the events learnt so far: as Replay gives it.
    Replayed ReplayedOf(const History& h) const;

private:
    struct Teller;
    std::unique_ptr<Teller> teller_;
    std::size_t events_ = 0;
    std::string lastWhen_;
};

// Orders facts' Rounds by date and time, then identity.
void SortRounds(std::vector<RoundFacts>& rounds);

// What a merge does to one Player Set, for the person to see first.
struct SetMergeSummary {
    std::string key;
    int line = 0;           // the line of the file that first names it
    bool isNew = false;     // the folder had no such Player Set
    std::string renamedFrom{};  // the folder has it under this key, and renames a player as the file's folder did
    int added = 0;          // Rounds that come in standing
    int corrected = 0;      // Rounds of this folder whose entries change
    int deleted = 0;        // Rounds of this folder that go
    int restored = 0;       // Rounds deleted here that come back, corrected later there
    int closed = 0;         // early closes made there that come in
    int reopened = 0;       // early closes of this folder taken back there
    // Where both sides decided differently, and what stands: one sentence each.
    std::vector<std::string> conflicts;
    // Nothing new, but the history is written again as the merged block both
    // machines then hold (it held changes of its own since the last merge).
    bool rewritten = false;
    bool Changes() const {
        return isNew || !renamedFrom.empty() || added || corrected || deleted || restored || closed || reopened;
    }
};

// `here` and `there` as one (the key is `here`'s). Fails, saying why, when
// both began before their histories from different files.
Result<SetFacts> MergeFacts(const SetFacts& here, const SetFacts& there, SetMergeSummary* summary = nullptr);

// The history that holds `facts` as a merged block. Its merged line carries
// the latest date and time the facts name.
History MergedHistory(const SetFacts& facts);

}  // namespace tt::history
