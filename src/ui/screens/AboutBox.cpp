/*
 * Builds the About dialog: the program's version, the data folder's path with a button that opens
 * it, a label about keeping in step with other machines (hidden until it has text), the licence
 * and a Close button. The constructor lays these out and fits the dialog to the screen.
 * ShowKeptInStep fills or empties that label and refits the height. Open hands the folder to the
 * openUrl function, and if that fails it shows the path in a message box that can copy it.
 */
#include "ui/screens/AboutBox.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/Resources.h"
#include "ui/kit/ScreenFit.h"

namespace tt::ui {

QString ProgramVersion() { return QStringLiteral(TT_VERSION); }

AboutBox::AboutBox(std::filesystem::path dataFolder, QWidget* parent, std::function<bool(const QUrl&)> openUrl)
    : QDialog(parent), folder_(std::move(dataFolder)), openUrl_(std::move(openUrl)) {
    // An empty function from the caller is replaced by the desktop's handler, so Open can call
    // openUrl_ without checking it.
    if (!openUrl_) openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Tolvek Tourney"));

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(64, 64));
    auto* title = new QLabel(QStringLiteral("<b>Tolvek Tourney</b>"), this);
    version_ = new QLabel(QStringLiteral("Version %1").arg(ProgramVersion()), this);
    version_->setObjectName(QStringLiteral("Version"));

    auto* where = new QLabel(QStringLiteral("Your data lives in:"), this);
    // decodeName turns the path's bytes into text using the local file-name encoding.
    data_ = new QLabel(QFile::decodeName(folder_.c_str()), this);
    data_->setObjectName(QStringLiteral("DataFolder"));
    data_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    data_->setWordWrap(true);
    open_ = new QPushButton(QStringLiteral("Open the data folder"), this);
    open_->setObjectName(QStringLiteral("OpenDataFolder"));
    connect(open_, &QPushButton::clicked, this, &AboutBox::Open);

    keptInStep_ = new QLabel(this);
    keptInStep_->setObjectName(QStringLiteral("KeptInStep"));
    keptInStep_->setWordWrap(true);
    keptInStep_->setTextFormat(Qt::PlainText);
    keptInStep_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Kept hidden until ShowKeptInStep is given non-empty text, so an empty label leaves no gap.
    keptInStep_->hide();

    auto* licence = new QLabel(
        QStringLiteral("Free software under the MIT licence (see the LICENSE file that comes with it). "
                       "Its pictures and music are its own, under the same licence."),
        this);
    licence->setObjectName(QStringLiteral("Licence"));
    licence->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* head = new QHBoxLayout;
    head->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->addWidget(title);
    names->addWidget(version_);
    head->addLayout(names, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(where);
    layout->addWidget(data_);
    layout->addWidget(open_, 0, Qt::AlignLeft);
    layout->addWidget(keptInStep_);
    layout->addWidget(licence);
    layout->addWidget(buttons);
    // Asks for a width of 420 pixels and whatever height the layout prefers.
    FitToScreen(*this, {420, sizeHint().height()});
}

void AboutBox::ShowKeptInStep(const QString& text) {
    keptInStep_->setText(text);
    keptInStep_->setVisible(!text.isEmpty());
    // Keeps the current width and resizes to the new preferred height, so the dialog grows or
    // shrinks as the label appears or goes away.
    FitToScreen(*this, {width(), sizeHint().height()});
}

void AboutBox::Open() {
    // Data/ is made at start; should it be gone, the folder above it still shows where it was.
    std::error_code error;
    std::filesystem::path shown = folder_;
    // The error_code stops is_directory from throwing; any error counts as "not a folder". For
    // example, a missing ".../Tolvek/Data" opens ".../Tolvek". A path with no parent is tried as
    // it is.
    if (!std::filesystem::is_directory(shown, error) && shown.has_parent_path()) shown = shown.parent_path();
    const QString path = QFile::decodeName(shown.c_str());
    // A false result means nothing opened the folder.
    if (openUrl_(QUrl::fromLocalFile(path))) return;
    // No file manager answered: the path, to copy and open by hand.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Data Folder"),
                    QStringLiteral("No file manager could open the data folder. It is:"), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("NoFileManager"));
    box.setInformativeText(path);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* copy = box.addButton(QStringLiteral("&Copy Path"), QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("CopyPath"));
    box.addButton(QMessageBox::Close);
    box.setDefaultButton(copy);
    box.exec();
    // Copy Path is the default button, so Enter copies the path; Close or Escape leaves the
    // clipboard unchanged.
    if (box.clickedButton() == copy) QGuiApplication::clipboard()->setText(path);
}

}  // namespace tt::ui
