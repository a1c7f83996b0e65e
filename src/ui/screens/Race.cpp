/*
 * Runs RaceModel on the main window's timers and shows it with the home page's widgets. The
 * constructor colours the win counters, puts the five step timers on one TimerGroup, and connects
 * every step and controller tick to the model. Each tick, and each SetUp, Stop or Restart call,
 * changes the model first and then calls Show(). Show() copies the cars' pictures, positions, wins
 * and visibility, and the timers' intervals and enabled state, back onto the window.
 */
#include "ui/screens/Race.h"

#include <QLabel>
#include <QPalette>
#include <chrono>
#include <memory>
#include <random>

#include "ui/kit/Controls.h"

namespace tt::ui {
namespace {

// The engine sits in a shared_ptr, so every copy of the returned Draw advances one generator; each
// draw is uniform over 1..10 inclusive.
RaceModel::Draw ClockSeededDraw() {
    auto engine = std::make_shared<std::mt19937>(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return [engine] { return std::uniform_int_distribution<int>(1, 10)(*engine); };
}

// Compares against visibility relative to the parent, so a car on a hidden window is not shown
// again on every tick.
void SetShown(QWidget* widget, bool on) {
    if (widget->isVisibleTo(widget->parentWidget()) != on) widget->setVisible(on);
    if (widget->isEnabled() != on) widget->setEnabled(on);
}

}  // namespace

QColor Race::CounterColor() { return QColor(0xFF, 0xFF, 0xE0); }

Race::Race(const RaceWidgets& widgets, RaceModel::Draw draw)
    : widgets_(widgets), model_(draw ? std::move(draw) : ClockSeededDraw()) {
    for (QLabel* label : widgets_.counters) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, CounterColor());
        label->setPalette(palette);
    }
    // All step timers share this group on the controller's clock at kStepTickMs, so they tick in
    // one wake-up and one repaint.
    auto* frames = new TimerGroup(this, widgets_.controller->RunsOn(), kStepTickMs);
    for (int number = RaceModel::kFirstStepTimer; number <= RaceModel::kLastStepTimer; ++number) {
        StepTimer(number)->SetGroup(frames);
        // `number` is captured by value, so each window timer drives the model timer with the same
        // number.
        connect(StepTimer(number), &Timer::Tick, this, [this, number] { OnStepTick(number); });
    }
    connect(widgets_.controller, &Timer::Tick, this, &Race::OnControllerTick);
    widgets_.idle->Stop();
    Show();
}

Race::~Race() = default;

Timer* Race::StepTimer(int number) const {
    // The first step timer's number maps to index 0, so the five timers fill indices 0..4.
    return widgets_.steps[static_cast<std::size_t>(number - RaceModel::kFirstStepTimer)];
}

void Race::SetUp() {
    model_.SetUp();
    Show();
}

void Race::Stop() {
    model_.Stop();
    Show();
}

void Race::Restart() {
    model_.Restart();
    Show();
}

void Race::OnStepTick(int number) {
    // Up to kStepsPerTick steps, stopping as soon as the model disables this timer, so a race that
    // ends mid-frame takes no extra steps.
    for (int i = 0; i < kStepsPerTick && model_.StepTimer(number).enabled; ++i) model_.StepTick(number);
    Show();
}

void Race::OnControllerTick() {
    model_.ControllerTick();
    Show();
}

// Copies the model onto the window, touching only what changed.
void Race::Show() {
    const bool shown = model_.Shown();
    for (int number : {1, 2}) {
        const RaceCar& car = model_.Car(number);
        PictureBox* picture = widgets_.cars[static_cast<std::size_t>(number - 1)];
        QLabel* counter = widgets_.counters[static_cast<std::size_t>(number - 1)];
        const QString bitmap = QString::fromStdString(RaceModel::Bitmap(number, car.heading));
        if (picture->PictureName() != bitmap) picture->SetPicture(bitmap);
        if (picture->Left() != car.left || picture->Top() != car.top) picture->Move(car.left, car.top);
        const QString wins = QString::number(car.wins);
        if (counter->text() != wins) {
            counter->setText(wins);
            counter->adjustSize();
        }
        SetShown(picture, shown);
        SetShown(counter, shown);
    }

    for (int number = RaceModel::kFirstStepTimer; number <= RaceModel::kLastStepTimer; ++number) {
        const RaceTimer& wanted = model_.StepTimer(number);
        Timer* timer = StepTimer(number);
        // The model's run interval becomes the frame pace (32 ms); any other interval, such as the
        // first-tick delay, passes through as it is.
        const int interval = wanted.interval == RaceModel::kRunInterval ? kStepTickMs : wanted.interval;
        if (timer->Interval() != interval) timer->SetInterval(interval);
        timer->SetEnabled(wanted.enabled);
    }
    const RaceTimer& controller = model_.Controller();
    if (widgets_.controller->Interval() != controller.interval) widgets_.controller->SetInterval(controller.interval);
    widgets_.controller->SetEnabled(controller.enabled);
}

}  // namespace tt::ui
