#include "ui/history/HistoryCommon.h"

#include "store/SetupLists.h"
#include "ui/history/ChangeNames.h"
#include "ui/kit/Confirm.h"
#include "ui/kit/Notice.h"
#include "ui/kit/Text.h"

namespace tt::ui {

bool Refused(const WriteBlocked& blocked, const std::function<void(const QString&)>& say) {
    const std::string why = blocked ? blocked() : std::string();
    if (why.empty()) return false;
    say(QStringLiteral("Nothing was changed: ") + Q(why));
    return true;
}

bool Refused(QWidget* window, const WriteBlocked& blocked) {
    return Refused(blocked, [window](const QString& m) { TellError(window, m); });
}

QStringList PlayerSetKeys(const store::DataFolder& data) {
    QStringList keys;
    if (auto entries = store::ReadEntries(data, store::SetupList::Keys))
        for (const auto& k : *entries) keys << Q(k);
    return keys;
}

std::optional<history::UndoOffer> UndoOrRedo(QWidget* window, history::Keeper& keeper,
                                             const std::function<void()>& changed, const WriteBlocked& blocked,
                                             bool redo) {
    if (Refused(window, blocked)) return std::nullopt;
    const history::UndoOffers offers = history::FindUndoOffers(keeper.Folder());
    const std::optional<history::UndoOffer>& offer = redo ? offers.redo : offers.undo;
    if (!offer) {
        ShowNotice(window, redo ? QStringLiteral("There is nothing to redo.") : QStringLiteral("There is nothing to undo."));
        return std::nullopt;
    }
    const std::string when = history::NowLocal();
    auto done = keeper.TakeOffer(*offer, when, redo);
    if (!done) {
        TellError(window, Q(done.error().message));
        return std::nullopt;
    }
    changed();
    QString text = UndoneText(done->description, redo);
    if (!done->resultLine.empty()) text += QStringLiteral("\n") + Q(done->resultLine);
    if (!done->warning.empty()) text += QStringLiteral("\n") + Q(done->warning);
    ShowNotice(window, text);
    return offer;
}

}  // namespace tt::ui
