#include "ui/screens/Form1.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Resources.h"
#include "ui/screens/Form3.h"
#include "ui/screens/MusicPort.h"
#include "ui/screens/ScreenManager.h"

namespace tt::ui {

Form1::Form1(ScreenManager& screens) : screens_(screens) {
    setObjectName(QStringLiteral("Form1"));
    // No border, no control box, and no task bar entry.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // The program's icon comes from the application once the splash is up.
    SetCaption(ProgramTitle());
    SetInnerSize(6615, 6540);  // "FLAG", 441 x 436

    Picture1 = new PictureBox(Surface(), 1882, 1703);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAttribute(Qt::WA_TransparentForMouseEvents);  // a click on the card skips the splash too
    // The pictures are drawn before the window is mapped, and set as its
    // design, so that its first frame is the flag and the card rather than a
    // bare background while they render. Drawn first, they also give the
    // card's size without a look at its SVG (Resources.h).
    for (const char* name : {"FLAG", "TTR1"}) (void)Picture(QString::fromLatin1(name), devicePixelRatioF());
    SetPicture(QStringLiteral("FLAG"));
    Picture1->SetPicture(QStringLiteral("TTR1"));

    Clock& clock = screens_.TimerClock();
    Timer1 = new Timer(this, clock, 3000, true);
    Timer2 = new Timer(this, clock, 3000, false);
    Timer3 = new Timer(this, clock, 4300, true);
    connect(Timer1, &Timer::Tick, this, &Form1::SecondCard);
    connect(Timer2, &Timer::Tick, this, &Form1::HandOver);
    connect(Timer3, &Timer::Tick, this, &Form1::StartMusic);

    CenterOnScreen();
}

Form1::~Form1() = default;

bool Form1::Loaded() const { return screens_.Splash() == this; }

void Form1::Activate() {
    SetPicture(QStringLiteral("FLAG"));
    Picture1->SetPicture(QStringLiteral("TTR1"));
}

void Form1::SecondCard() {
    if (!Loaded()) return;
    Picture1->SetPicture(QStringLiteral("TTR2"));
    Timer2->Start();
}

void Form1::StartMusic() {
    if (!Loaded()) return;
    screens_.State().Mid = 1;
    // A message box about the music runs the other timers meanwhile, the
    // hand-over among them, which may unload this window.
    QPointer<Form1> self(this);
    screens_.Music().PlayMusic(screens_.MusicFile(1), true);
    if (self) Timer3->Stop();
}

void Form1::Skip() {
    if (!Loaded()) return;
    QPointer<Form1> self(this);
    if (Timer3->Enabled()) StartMusic();
    if (self) HandOver();
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Skip();
        return;
    }
    Form::keyPressEvent(event);
}

void Form1::mousePressEvent(QMouseEvent*) { Skip(); }

void Form1::HandOver() {
    if (!Loaded()) return;
    QPointer<Form1> self(this);
    screens_.ShowMain();
    screens_.UnloadSplash();
    if (!self) return;
    for (Timer* timer : {Timer1, Timer2, Timer3}) timer->Stop();
}

}  // namespace tt::ui
