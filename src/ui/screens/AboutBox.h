#pragma once
// Help > About: the program's version, where its data lives (with a button that
// opens that folder in the desktop's file manager) and its licence.

#include <QDialog>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>

class QLabel;
class QPushButton;

namespace tt::ui {

// The version the program was built as ("1.0").
QString ProgramVersion();

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // openUrl shows a folder; by default QDesktopServices::openUrl.
    AboutBox(std::filesystem::path dataFolder, QWidget* parent = nullptr, std::function<bool(const QUrl&)> openUrl = {});

    QLabel* Version() const { return version_; }
    QLabel* DataFolder() const { return data_; }
    QPushButton* OpenDataFolder() const { return open_; }
    // Whether and how this machine is kept in step with others; shown under the data folder.
    void ShowKeptInStep(const QString& text);
    QLabel* KeptInStep() const { return keptInStep_; }

private:
    void Open();

    std::filesystem::path folder_;
    std::function<bool(const QUrl&)> openUrl_;
    QLabel* version_ = nullptr;
    QLabel* data_ = nullptr;
    QPushButton* open_ = nullptr;
    QLabel* keptInStep_ = nullptr;
};

}  // namespace tt::ui
