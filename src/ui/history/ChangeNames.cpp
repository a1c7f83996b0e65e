/*
 * Turns a history::ChangeDescription into the words shown for a change, translated in the
 * ChangeNames context. UndoMenuText and UndoneText both build on ChangeName, so its wording
 * appears in the menu and in the notices alike.
 */
#include "ui/history/ChangeNames.h"

#include <QCoreApplication>

#include "ui/kit/Text.h"

namespace tt::ui {

namespace {

constexpr const char* kContext = "ChangeNames";

// n goes to translate as the plural count; the default -1 means no count, so only the %Ln texts
// get plural handling.
QString Tr(const char* text, int n = -1) { return QCoreApplication::translate(kContext, text, nullptr, n); }

}  // namespace

QString ChangeName(const history::ChangeDescription& d) {
    using history::EventKind;
    const QString key = Q(d.key);
    const int n = static_cast<int>(d.number);
    switch (d.kind) {
        case EventKind::Round: return Tr("Round %1 of %2").arg(n).arg(key);
        case EventKind::Close: return Tr("Early Close of Tourney %1 of %2").arg(n).arg(key);
        case EventKind::Correct: return Tr("Correction of Round %1 of %2").arg(n).arg(key);
        case EventKind::Delete: return Tr("Deletion of Round %1 of %2").arg(n).arg(key);
        case EventKind::Undo: return Tr("Removal of Round %1 of %2").arg(n).arg(key);
        // QT_TRANSLATE_NOOP marks the text for extraction under the same context, while Tr
        // supplies n for %Ln.
        case EventKind::Import: return Tr(QT_TRANSLATE_NOOP("ChangeNames", "Import of %Ln Round(s)"), n);
        case EventKind::Rename:
        case EventKind::Join: return Tr("Rename of %1 to %2").arg(Q(d.from), Q(d.to));
        case EventKind::Rebuild: return Tr("Rebuild of the file of %1").arg(key);
        // A merge reads as an import when the history marks it so, and it mentions a rename only
        // when from is set.
        case EventKind::Merged:
            if (d.asImport) return Tr(QT_TRANSLATE_NOOP("ChangeNames", "Import of %Ln Round(s)"), n);
            if (!d.from.empty())
                return Tr(QT_TRANSLATE_NOOP("ChangeNames", "Merge of %Ln Round(s) with Rename of %1 to %2"), n)
                    .arg(Q(d.from), Q(d.to));
            return Tr(QT_TRANSLATE_NOOP("ChangeNames", "Merge of %Ln Round(s)"), n);
        // These kinds get no name and fall through to the empty string.
        case EventKind::State:
        case EventKind::Revert:
        case EventKind::Redo: break;
    }
    return {};
}

QString UndoMenuText(const history::ChangeDescription* change, bool redo) {
    const QString verb = redo ? Tr("Red&o") : Tr("&Undo");
    if (change == nullptr) return verb;
    // Each & in the name is doubled so that it is shown rather than taken as an access key; the
    // verb keeps its own single &.
    return Tr("%1 %2").arg(verb, ChangeName(*change).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

QString UndoneText(const history::ChangeDescription& change, bool redo) {
    return (redo ? Tr("Redone: %1") : Tr("Undone: %1")).arg(ChangeName(change));
}

}  // namespace tt::ui
