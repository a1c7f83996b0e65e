#include "ui/kit/Plural.h"

#include <QLocale>
#include <QTranslator>

namespace tt::ui {

bool LoadEnglishCounts() {
    if (QLocale().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // One for the run, owned by the application.
    auto* english = new QTranslator(QCoreApplication::instance());
    if (!english->load(QStringLiteral(":/i18n/tolvek-tourney_en.qm")) || !QCoreApplication::installTranslator(english)) {
        delete english;
        return false;
    }
    return true;
}

}  // namespace tt::ui
