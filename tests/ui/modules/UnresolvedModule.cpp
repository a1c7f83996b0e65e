// A Rivalry screen module that needs a function the program does not offer.

#include <QObject>

#include "ui/rivalry/RivalryModule.h"

extern "C" void tt_test_not_offered_by_the_program();

class UnresolvedModule : public QObject, public tt::ui::RivalryModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TT_RIVALRY_MODULE_IID)
    Q_INTERFACES(tt::ui::RivalryModule)
public:
    void Show(QWidget*, std::vector<tt::rivalry::SetRounds>) override { tt_test_not_offered_by_the_program(); }
    void Report(QWidget*, std::vector<tt::rivalry::SetRounds>) override { tt_test_not_offered_by_the_program(); }
};

#include "UnresolvedModule.moc"
