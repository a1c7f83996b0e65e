// A Qt plugin of another kind, where the Rivalry screen's module is looked for.

#include <QObject>
#include <QtPlugin>

class OtherPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.example.SomethingElse/1")
};

#include "OtherPlugin.moc"
