// The Rivalry screen's module: the plugin object the program finds in
// tolvek-tourney-rivalry.so (RivalryModule.h). Only the module is built from
// this file; tests and benchmarks build the screen in directly.

#include <QObject>

#include "ui/rivalry/RivalryModule.h"
#include "ui/rivalry/RivalryReport.h"
#include "ui/rivalry/RivalryScreen.h"

namespace tt::ui {

class RivalryScreenModule : public QObject, public RivalryModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TT_RIVALRY_MODULE_IID)
    Q_INTERFACES(tt::ui::RivalryModule)
public:
    void Show(QWidget* parent, std::vector<rivalry::SetRounds> sets) override {
        RivalryScreen screen(parent, std::move(sets), RivalryScreen::Working::Apart);
        screen.exec();
    }
    void Report(QWidget* parent, std::vector<rivalry::SetRounds> sets) override {
        ReportDialog dialog(parent, std::move(sets));
        dialog.exec();
    }
};

}  // namespace tt::ui

#include "RivalryScreenModule.moc"
