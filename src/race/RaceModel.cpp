/*
 * Carries out the race state machine declared with RaceModel: the fixed lanes, the set-up, restart
 * and stop transitions, the step and controller ticks, and each car's movement around its lane. A
 * step tick picks a car through the injected draw and moves it. A car's second finish crossing
 * calls Won, which stops the step timers and starts the controller, and the controller's ticks put
 * the cars back at the start and start the step timers again.
 */
#include "race/RaceModel.h"

#include <utility>

namespace tt::race {
namespace {

// Turns and the finish are found by exact equality, so each value must lie a whole number of
// strides from where the leg begins: for car 1, (4280 - 2050) / 2 = 1115 steps to the turn up.
constexpr Lane kLane1{2050, 4280, 4710, 970, 1710, 4280, 4420};
constexpr Lane kLane2{3070, 4410, 4850, 850, 1590, 4410, 4420};

}  // namespace

// Any car number other than 1 gets the second lane.
const Lane& RaceModel::LaneOf(int car) { return car == 1 ? kLane1 : kLane2; }

RaceModel::RaceModel(Draw draw) : draw_(std::move(draw)) {
    for (int car : {1, 2}) {
        RaceCar& c = MutableCar(car);
        c.left = LaneOf(car).startLeft;
        c.top = LaneOf(car).bottomTop;
        c.heading = Heading::Right;
    }
    // The step timer numbered n sits at index n - 4. Timers 4 to 7 start enabled, 8 starts
    // disabled, and all start at kStartInterval.
    for (int number = kFirstStepTimer; number <= kLastStepTimer; ++number)
        steps_[static_cast<std::size_t>(number - kFirstStepTimer)] = {number <= 7, kStartInterval};
}

std::string RaceModel::Bitmap(int car, Heading heading) {
    static constexpr char kLetters[] = {'A', 'B', 'C', 'D'};
    std::string name(1, car == 1 ? '1' : '2');
    // The Heading order Right, Up, Left, Down maps to A to D: car 2 heading Left gives "2C".
    name += kLetters[static_cast<int>(heading)];
    return name;
}

bool RaceModel::Racing() const {
    for (const RaceTimer& t : steps_)
        if (t.enabled) return true;
    return false;
}

// Variables, places and pictures to the start; the counters are left alone.
void RaceModel::ToStart() {
    // stride_ is 0 and leg is 0 from construction until this runs, and MoveCar matches no leg 0,
    // so the cars cannot move before SetUp.
    stride_ = kStride;
    for (int car : {1, 2}) {
        RaceCar& c = MutableCar(car);
        const Lane& lane = LaneOf(car);
        c.pos = lane.startLeft;
        c.leg = 1;
        c.cross = 0;
        c.left = lane.startLeft;
        c.top = lane.bottomTop;
        c.heading = Heading::Right;
    }
}

void RaceModel::SetUp() {
    ToStart();
    car1_.wins = 0;
    car2_.wins = 0;
}

void RaceModel::Restart() {
    SetUp();
    shown_ = true;
    for (RaceTimer& t : steps_) t.interval = kStartInterval;
    // Starting the controller at kStartRace makes its first tick start the step timers.
    controller_ = {true, kStartRace};
}

void RaceModel::Stop() {
    shown_ = false;
    for (RaceTimer& t : steps_) t.enabled = false;
    controller_.enabled = false;
}

void RaceModel::StepTick(int number) {
    if (number < kFirstStepTimer || number > kLastStepTimer) return;
    RaceTimer& timer = steps_[static_cast<std::size_t>(number - kFirstStepTimer)];
    if (!timer.enabled) return;
    // Only the first tick of an enabled timer waits the delayed interval; every later tick runs at
    // kRunInterval.
    timer.interval = kRunInterval;
    // A draw of 1 to 5 moves car 1, and 6 to 10 moves car 2.
    MoveCar(draw_() <= 5 ? 1 : 2);
}

void RaceModel::Won(RaceCar& car) {
    for (RaceTimer& t : steps_) t.enabled = false;
    controller_.enabled = true;
    // Only the count is raised here; the controller's kAfterWin tick clears both counters once
    // either reaches 6.
    car.wins += 1;
}

// The legs are tested in the order 4, 3, 2, 1, 5, so a car that turns takes
// its next step on the new leg; a car leaving leg 4 passes through 5 to 1 in
// the same step.
void RaceModel::MoveCar(int car) {
    RaceCar& c = MutableCar(car);
    const Lane& lane = LaneOf(car);
    if (c.leg == 4) {
        c.pos += stride_;
        c.top = c.pos;
        if (c.pos == lane.turnRightAt) {
            c.heading = Heading::Right;
            c.pos = c.left;
            c.leg = 5;
        }
    }
    if (c.leg == 3) {
        c.pos -= stride_;
        c.left = c.pos;
        if (c.pos == lane.turnDownAt) {
            c.heading = Heading::Down;
            c.pos = c.top;
            c.leg = 4;
        }
    }
    if (c.leg == 2) {
        c.pos -= stride_;
        c.top = c.pos;
        if (c.pos == lane.turnLeftAt) {
            c.heading = Heading::Left;
            c.pos = c.left;
            c.leg = 3;
        }
    }
    if (c.leg == 1) {
        c.pos += stride_;
        c.left = c.pos;
        if (c.pos == lane.finishAt) {
            // The first arrival, right after the start, makes cross 1, and the second calls Won.
            // The car can still turn in the same call.
            c.cross += 1;
            if (c.cross == 2) Won(c);
        }
        if (c.pos == lane.turnUpAt) {
            c.heading = Heading::Up;
            c.pos = c.top;
            c.leg = 2;
        }
    }
    // Leg 5 lasts only within a single call, between leaving leg 4 and taking leg 1.
    if (c.leg == 5) c.leg = 1;
}

void RaceModel::ControllerTick() {
    if (!controller_.enabled) return;
    if (controller_.interval == kBeforeRace) controller_.interval = kStartRace;
    // At kAfterWin the cars go back to the start, a counter at 6 clears both counters, and the
    // tick ends at kBeforeRace. The next tick moves kBeforeRace on to kStartRace and falls into
    // the branch below.
    if (controller_.interval == kAfterWin) {
        ToStart();
        if (car1_.wins == 6) car1_.wins = car2_.wins = 0;
        if (car2_.wins == 6) car1_.wins = car2_.wins = 0;
        controller_.interval = kBeforeRace;
        return;
    }
    if (controller_.interval == kStartRace) {
        // The interval is set back to kAfterWin ready for the next win, and the controller stops
        // itself.
        controller_.interval = kAfterWin;
        for (RaceTimer& t : steps_) t.enabled = true;
        controller_.enabled = false;
    }
}

}  // namespace tt::race
