#pragma once
// File > Export's second question, once the file is chosen: write everything,
// only what changed since the last export to a file of that name (offered
// when there was one), or only what changed since a date.

#include <QDialog>
#include <QString>
#include <string>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace tt::ui {

class ExportSinceDialog : public QDialog {
    Q_OBJECT
public:
    // `lastExport`: when results were last exported to the chosen file's
    // name ("2026-11-01 20:10:00"); empty when never.
    ExportSinceDialog(QWidget* parent, const QString& fileName, const std::string& lastExport);

    // What export is to keep: empty for everything, else the date and time
    // from which changes are written (a date counts from its midnight).
    std::string Since() const;

    QRadioButton* everything = nullptr;
    QRadioButton* sinceLast = nullptr;
    QRadioButton* sinceDate = nullptr;
    QDateEdit* date = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* cancel = nullptr;

private:
    std::string lastExport_;
};

}  // namespace tt::ui
