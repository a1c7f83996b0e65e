#pragma once
// The race on the home page of the main window: RaceModel driven by the
// main window's timers and shown with its widgets (RaceWidgets).
//
//   Timer4..Timer8  the step timers. Their first tick comes 1000 ms after they
//                   start; after that they tick every kStepTickMs, and each
//                   tick makes up to kStepsPerTick steps (one random car
//                   choice per step). The fast ones tick together on one
//                   clock (a TimerGroup), so the window wakes and repaints
//                   once a frame however many run. Four timers run the first
//                   race after a load and five every later one, so a race
//                   lasts about 15 s and then about 12 s. A frame every 32 ms
//                   moves each car two or three pixels: the pace of a step a
//                   timer every 4 ms, at half the repaints (and half the CPU)
//                   of a 16 ms frame, which the eye hardly tells apart on
//                   cars this small.
//   Timer9          never started.
//   Timer10         the controller, at the model's intervals (1500, 1000, 10).
//   Picture101/102  the cars, moved and given their heading's picture only
//                   when that changes, so each tick repaints the few pixels
//                   around the cars and nothing else.
//   Label101/102    the win counters.

#include <QColor>
#include <QObject>

#include "race/RaceModel.h"
#include "ui/screens/MainWindowParts.h"

namespace tt::ui {

using race::Heading;
using race::RaceCar;
using race::RaceModel;
using race::RaceTimer;

class Race : public QObject, public RaceAnimation {
    Q_OBJECT
public:
    static constexpr int kStepTickMs = 32;
    static constexpr int kStepsPerTick = 8;

    // The colour of the win counters: light, to read on the track's grey.
    static QColor CounterColor();

    // Without a draw, one from a generator seeded from the clock.
    explicit Race(const RaceWidgets& widgets, RaceModel::Draw draw = {});
    ~Race() override;

    void SetUp() override;
    void Stop() override;
    void Restart() override;

    const RaceModel& Model() const { return model_; }

private:
    Timer* StepTimer(int number) const;
    void OnStepTick(int number);
    void OnControllerTick();
    void Show();

    RaceWidgets widgets_;
    RaceModel model_;
};

}  // namespace tt::ui
