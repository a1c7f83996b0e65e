/*
 * Builds the Keep in Step dialog, which sets which folder this machine shares and its name there,
 * and shows how keeping in step is going. The boxes start from the runner's last setup, and the
 * status text is redrawn on each StatusChanged the runner emits. Show Merge hands a waiting
 * machine back to the runner, to be shown over this dialog. Keep and TurnOff each save the choice
 * in the data folder first, and only then restart the runner and close the dialog. A failure at
 * either step is shown in the dialog, which stays open.
 */
#include "ui/sync/KeepInStepDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "ui/kit/Confirm.h"
#include "ui/kit/ScreenFit.h"
#include "ui/kit/Text.h"
#include "ui/sync/KeepInStepRunner.h"

namespace tt::ui {

namespace {

// Opens a folder-only file dialog at `from`, or at the home folder when `from` is empty; the click
// handler below treats an empty answer as no choice made.
QString AskForFolder(QWidget* parent, const QString& from) {
    QFileDialog dialog(parent, QStringLiteral("Choose the Shared Folder"), from.isEmpty() ? QDir::homePath() : from);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Choose"));
    return ChooseFile(dialog);
}

}  // namespace

KeepInStepDialog::KeepInStepDialog(QWidget* parent, const store::DataFolder& dataFolder, KeepInStepRunner& runner)
    : QDialog(parent), data_(dataFolder), runner_(runner) {
    setObjectName(QStringLiteral("KeepInStep"));
    setWindowTitle(QStringLiteral("Keep in Step"));
    // By default the real folder dialog opens, parented to this one; chooseFolder is a public
    // member, so it can be replaced after construction.
    chooseFolder = [this](const QString& from) { return AskForFolder(this, from); };

    auto* about = new QLabel(
        QStringLiteral("Machines that share a folder (a cloud drive, a synced folder, a USB stick) keep their results in "
                       "step through it. Each writes its own file there after every change and merges the others' "
                       "by itself; a Round changed on two machines waits for you."),
        this);
    about->setWordWrap(true);

    folder = new QLineEdit(this);
    folder->setObjectName(QStringLiteral("KeepInStepFolder"));
    auto* folderLabel = new QLabel(QStringLiteral("Shared &folder:"), this);
    folderLabel->setBuddy(folder);
    choose = new QPushButton(QStringLiteral("C&hoose..."), this);
    choose->setObjectName(QStringLiteral("KeepInStepChoose"));
    machine = new QLineEdit(this);
    machine->setObjectName(QStringLiteral("KeepInStepMachine"));
    auto* machineLabel = new QLabel(QStringLiteral("This &machine's name:"), this);
    machineLabel->setBuddy(machine);

    refusal = new QLabel(this);
    refusal->setObjectName(QStringLiteral("KeepInStepRefusal"));
    refusal->setWordWrap(true);
    // Plain text, so a fault message holding markup characters is shown as written rather than
    // read as rich text.
    refusal->setTextFormat(Qt::PlainText);
    refusal->setAccessibleName(QStringLiteral("Why the choice was not kept"));
    refusal->hide();

    auto* statusLabel = new QLabel(QStringLiteral("Status:"), this);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("KeepInStepStatus"));
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText);
    // Selectable with mouse and keyboard, so a fault shown in the status can be copied.
    status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    statusLabel->setBuddy(status);
    showMerge = new QPushButton(QStringLiteral("Show Me&rge..."), this);
    showMerge->setObjectName(QStringLiteral("KeepInStepShowMerge"));

    const VerbButtons buttons = AddVerbButtons(this, QStringLiteral("&Keep in Step"), QStringLiteral("KeepInStep"));
    keep = buttons.verb;
    cancel = buttons.cancel;
    // A button with DestructiveRole emits neither accepted nor rejected, so the box never closes
    // the dialog on it; TurnOff, wired below, decides whether to close.
    turnOff = buttons.box->addButton(QStringLiteral("&Turn Off"), QDialogButtonBox::DestructiveRole);
    turnOff->setObjectName(QStringLiteral("KeepInStepTurnOff"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(choose);
    auto* form = new QFormLayout;
    // Long rows put their field under the label when the dialog is narrow.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(folderLabel, folderRow);
    form->addRow(machineLabel, machine);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(form);
    layout->addWidget(refusal);
    layout->addSpacing(8);
    layout->addWidget(statusLabel);
    layout->addWidget(status);
    layout->addWidget(showMerge, 0, Qt::AlignLeft);
    layout->addStretch(1);
    layout->addWidget(buttons.box);

    // What is kept (or was, before it was turned off) fills the boxes;
    // without, the host name is this machine's.
    if (const auto& last = runner_.LastSetup()) {
        // The folder is kept as the encodeName bytes that Keep makes; decodeName turns them back
        // into text for the box.
        folder->setText(QFile::decodeName(last->folder.c_str()));
        machine->setText(Q(last->machine));
    } else {
        // With no setup kept in this run, the machine name starts as this computer's host name.
        machine->setText(QSysInfo::machineHostName());
    }

    connect(choose, &QPushButton::clicked, this, [this] {
        // The folder dialog opens at what is typed now. An empty answer leaves the box as it was,
        // and a chosen folder is shown with this platform's separators.
        const QString chosen = chooseFolder(folder->text());
        if (!chosen.isEmpty()) folder->setText(QDir::toNativeSeparators(chosen));
    });
    // Keep stays open after a refusal: it is not the button box's accept.
    connect(keep, &QPushButton::clicked, this, [this] { Keep(); });
    connect(turnOff, &QPushButton::clicked, this, [this] { TurnOff(); });
    // Only the first waiting machine found is shown, and over this dialog rather than the main
    // window; with no session the click does nothing.
    connect(showMerge, &QPushButton::clicked, this, [this] {
        const sync::Session* s = runner_.Session();
        if (!s) return;
        for (const auto& [name, state] : s->Machines())
            if (state.kind == sync::Reading::Kind::Waiting) {
                runner_.ShowWaiting(name, this);
                return;
            }
    });
    // The status follows the runner live: each write, read, start or stop redraws it.
    connect(&runner_, &KeepInStepRunner::StatusChanged, this, [this] { ShowStatus(); });
    ShowStatus();
    // The width asked for is 72 advances of 'x' in the dialog's font, and the height is what the
    // layout needs.
    FitToScreen(*this, {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 72, sizeHint().height()});
    folder->setFocus();
}

void KeepInStepDialog::ShowStatus() {
    const sync::Session* session = runner_.Session();
    // Turn Off shows only while a session runs, that is, while the runner keeps in step.
    turnOff->setVisible(session != nullptr);
    QStringList lines;
    bool waiting = false;
    if (!session) {
        lines << QStringLiteral("Not kept in step with other machines.");
    } else {
        // With a session, the lines run in this order: a folder fault if there is one, then this
        // machine's file, then one line per other machine, or a line saying no other file is there
        // yet.
        if (session->FolderFault()) lines << QStringLiteral("Not read: %1.").arg(Q(*session->FolderFault()));
        const QString own = runner_.OwnFileStatus();
        // An empty own status means no write has reported since Start cleared it.
        lines << QStringLiteral("This machine's file: %1").arg(own.isEmpty() ? QStringLiteral("being written") : own);
        const QStringList others = runner_.MachineLines();
        if (others.isEmpty()) lines << QStringLiteral("No other machine's file is in the folder yet.");
        lines << others;
        // Show Merge appears when any machine's state is Waiting; without a session it stays
        // hidden.
        for (const auto& [name, state] : session->Machines()) waiting = waiting || state.kind == sync::Reading::Kind::Waiting;
    }
    status->setText(lines.join(QLatin1Char('\n')));
    status->setAccessibleName(QStringLiteral("Status"));
    // Screen readers get the whole status text as the description of a label named Status.
    status->setAccessibleDescription(status->text());
    showMerge->setVisible(waiting);
    if (isVisible()) GrowToFit(*this);  // a status of more lines than when it opened
}

void KeepInStepDialog::Keep() {
    // The folder is trimmed and cleaned (doubled separators, a trailing separator, and . and ..
    // resolved) and stored as encodeName bytes; the machine name is only trimmed.
    const sync::SharedFolder chosen{QFile::encodeName(QDir::cleanPath(folder->text().trimmed())).toStdString(),
                                    machine->text().trimmed().toStdString()};
    // The choice is checked first and saved only if the check passes. A failed save gives its
    // message as the fault, so both failures reach the same refusal below.
    auto fault = sync::ChoiceFault(data_, chosen);
    if (!fault) {
        if (Status kept = sync::SaveSetup(data_, chosen); !kept) fault = kept.message();
    }
    // On a refusal the runner is left as it was, and the dialog stays open with the reason and
    // with focus back in the folder box.
    if (fault) {
        QString why = Q(*fault);
        refusal->setText(QStringLiteral("Not kept: %1.").arg(why));
        refusal->show();
        GrowToFit(*this);  // the reason read whole, the lines above it too
        folder->setFocus();
        return;
    }
    // The runner restarts only after the setup is saved, so what runs matches what the data folder
    // holds; accept then closes the dialog.
    runner_.Start(chosen);
    accept();
}

void KeepInStepDialog::TurnOff() {
    // Forgetting the setup is saved first; if that fails, the runner keeps running and the reason
    // is shown.
    if (Status off = sync::SaveSetup(data_, std::nullopt); !off) {
        refusal->setText(QStringLiteral("Not turned off: %1.").arg(Q(off.message())));
        refusal->show();
        GrowToFit(*this);
        return;
    }
    // Start with nothing drops the session and stops reads. LastSetup stays, so reopening the
    // dialog shows the old folder and name.
    runner_.Start(std::nullopt);
    accept();
}

}  // namespace tt::ui
