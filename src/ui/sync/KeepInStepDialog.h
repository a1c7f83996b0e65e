#pragma once
// File > Keep in Step...: the folder this machine shares with others and its
// name there (the host name until one is given), kept in Data/Setup; what
// came of this machine's file and of each other machine's; a merge that waits
// for the person, shown on "Show Merge...". "Keep in Step" keeps the choice and
// starts at once; "Turn Off" stops keeping in step. A choice that cannot be
// kept is said in the window, which stays open for it to be mended.

#include <QDialog>
#include <optional>

#include "store/DataFolder.h"
#include "sync/KeepInStep.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tt::ui {

class KeepInStepRunner;

class KeepInStepDialog : public QDialog {
    Q_OBJECT
public:
    KeepInStepDialog(QWidget* parent, const store::DataFolder& dataFolder, KeepInStepRunner& runner);

    // "Keep in Step": the choice checked, kept and started; the dialog closes
    // once it is.
    void Keep();
    // "Turn Off": the choice forgotten; this machine's file stays in the folder.
    void TurnOff();

    // Asks for the folder; tests answer instead.
    std::function<QString(const QString& from)> chooseFolder;

    QLineEdit* folder = nullptr;
    QPushButton* choose = nullptr;
    QLineEdit* machine = nullptr;
    QLabel* refusal = nullptr;  // why the choice was not kept, hidden when it was
    QLabel* status = nullptr;   // this machine's file and each other machine's
    QPushButton* showMerge = nullptr;
    QPushButton* keep = nullptr;
    QPushButton* turnOff = nullptr;
    QPushButton* cancel = nullptr;

private:
    void ShowStatus();

    const store::DataFolder& data_;
    KeepInStepRunner& runner_;
};

}  // namespace tt::ui
