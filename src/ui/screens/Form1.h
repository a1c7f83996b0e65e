#pragma once
// Form1, the splash: a borderless window, not in the task bar, centred on the
// screen, with the chequered flag "FLAG" behind the card Picture1. Times from
// its load:
//
//      0 ms  "TTR1", the maker's presentation card
//   3000 ms  Timer1: "TTR2", the title card, and Timer2 starts (Timer1 runs
//            on; its later ticks change nothing)
//   4300 ms  Timer3, once: Mid := 1 and piece 1 starts, looping
//   6000 ms  Timer2: the main window is loaded and shown (seeing Mid = 1 it
//            lets the piece play on) and the splash is unloaded
//
// Escape or a click anywhere on the splash skips it: the music starts as at
// 4300 ms unless it has already, and the hand-over of 6000 ms follows at once,
// so the main window comes up with piece 1 playing, as after the whole splash.
//
// An unloaded splash's timers never act again.

#include "ui/kit/Controls.h"
#include "ui/kit/Form.h"

namespace tt::ui {

class ScreenManager;

class Form1 : public Form {
    Q_OBJECT
public:
    explicit Form1(ScreenManager& screens);
    ~Form1() override;

    void Activate() override;

    // Escape or a click: on to the main window at once.
    void Skip();

    PictureBox* Picture1 = nullptr;
    Timer* Timer1 = nullptr;  // 3000 ms, running: the second card
    Timer* Timer2 = nullptr;  // 3000 ms, stopped: the hand-over
    Timer* Timer3 = nullptr;  // 4300 ms, running: the music

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;  // any button

private:
    bool Loaded() const;
    void SecondCard();
    void StartMusic();
    void HandOver();

    ScreenManager& screens_;
};

}  // namespace tt::ui
