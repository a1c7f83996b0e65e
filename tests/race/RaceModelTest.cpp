// The race as a state machine: lanes and turns, the finish line, wins and
// counters, the controller's intervals, set-up, stop and restart.

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "race/RaceModel.h"

namespace tt::race {
namespace {

// Draws from a script; once it runs out, always the last value.
class ScriptedDraw {
public:
    // Every draw returns `always` until Then queues values or Always replaces it.
    explicit ScriptedDraw(int always) : last_(always) {}
    // Queued values come out in order, after any already queued, before the repeating value takes
    // over.
    void Then(std::initializer_list<int> values) { queue_.insert(queue_.end(), values); }
    // Dropping the queue makes the very next draw return `value`, not whatever was still scripted.
    void Always(int value) {
        queue_.clear();
        last_ = value;
    }
    // Each queued value also becomes last_, so after the script runs out the last scripted value
    // repeats, not the first: ScriptedDraw(1) then Then({10, 5}) draws 10, 5, 5, 5 and so on.
    int operator()() {
        if (queue_.empty()) return last_;
        last_ = queue_.front();
        queue_.pop_front();
        return last_;
    }

private:
    std::deque<int> queue_;
    int last_;
};

// A model on a scripted draw, set up as a freshly loaded window does.
struct Fixture {
    // The model's draw calls back into `draw` through `this`; `draw` is declared before `model`,
    // so it is constructed first.
    explicit Fixture(int always = 1) : draw(always), model([this] { return draw(); }) { model.SetUp(); }

    // Ticks Timer4 until the race is won or `limit` ticks have passed;
    // returns the ticks made.
    int RunToWin(int limit = 20000) {
        int ticks = 0;
        // The limit stops the loop if the race never ends; the caller can compare the returned
        // count to the limit.
        while (model.Racing() && ticks < limit) {
            // After SetUp only Timer4 to Timer7 are running, so ticking Timer4 alone gives one car
            // one step per tick.
            model.StepTick(4);
            ++ticks;
        }
        return ticks;
    }
    // The controller's two ticks after a win: back at the start, then the
    // next race started.
    void NextRace() {
        // The first tick puts the cars back at the start; the second starts the next race.
        model.ControllerTick();
        model.ControllerTick();
    }

    ScriptedDraw draw;
    RaceModel model;
};

// Draws 1 to 5 move car 1 and draws 6 to 10 move car 2.
constexpr int kCar1 = 1;  // a draw that moves car 1
constexpr int kCar2 = 10; // a draw that moves car 2

// At the start, pos equals left for each car and both are on leg 1, heading right, with no
// crossings.
void ExpectAtStart(const RaceModel& model) {
    EXPECT_EQ(model.Stride(), 2);
    const RaceCar& c1 = model.Car(1);
    EXPECT_EQ(c1.pos, 2050);
    EXPECT_EQ(c1.left, 2050);
    EXPECT_EQ(c1.top, 4280);
    const RaceCar& c2 = model.Car(2);
    EXPECT_EQ(c2.pos, 3070);
    EXPECT_EQ(c2.left, 3070);
    EXPECT_EQ(c2.top, 4410);
    for (int car : {1, 2}) {
        EXPECT_EQ(model.Car(car).leg, 1) << car;
        EXPECT_EQ(model.Car(car).cross, 0) << car;
        EXPECT_EQ(model.Car(car).heading, Heading::Right) << car;
    }
}

TEST(RaceModelTest, DesignStateAndSetUp) {
    Fixture f;
    ExpectAtStart(f.model);
    EXPECT_EQ(f.model.Car(1).wins, 0);
    EXPECT_EQ(f.model.Car(2).wins, 0);
    EXPECT_TRUE(f.model.Shown());
    // After SetUp, Timer4 to Timer7 run with a first delay of 1000, Timer8 is stopped, and the
    // controller waits, stopped, at 1500.
    for (int t = 4; t <= 7; ++t) EXPECT_EQ(f.model.StepTimer(t), (RaceTimer{true, 1000})) << "Timer" << t;
    EXPECT_EQ(f.model.StepTimer(8), (RaceTimer{false, 1000}));
    EXPECT_EQ(f.model.Controller(), (RaceTimer{false, 1500}));
}

TEST(RaceModelTest, TheDrawPicksTheCar) {
    for (int n = 1; n <= 10; ++n) {
        Fixture f(n);
        f.model.StepTick(5);
        const int moved = n <= 5 ? 1 : 2;
        // The other car: 3 - 1 is 2 and 3 - 2 is 1.
        const int still = 3 - moved;
        // One step moves the chosen car by the stride of 2.
        EXPECT_EQ(f.model.Car(moved).pos, RaceModel::LaneOf(moved).startLeft + 2) << "draw " << n;
        EXPECT_EQ(f.model.Car(still).pos, RaceModel::LaneOf(still).startLeft) << "draw " << n;
        EXPECT_EQ(f.model.StepTimer(5).interval, RaceModel::kRunInterval) << "the ticking timer runs fast now";
        EXPECT_EQ(f.model.StepTimer(4).interval, 1000) << "the other timers keep their first delay";
    }
}

struct Turn {
    int left;
    int top;
    Heading heading;
    int leg;
};

struct LaneCase {
    int car;
    int draw;
    int stepsToLine;
    int stepsPerLap;
    std::vector<Turn> turns;  // in lap order, from the start
};

class RaceLaneTest : public ::testing::TestWithParam<LaneCase> {};

// One car alone, step by step: where it turns, where it meets the line, and
// that the first arrival only counts while the second one wins.
TEST_P(RaceLaneTest, ALapTurnsAtTheCornersAndTheSecondArrivalWins) {
    const LaneCase& c = GetParam();
    Fixture f(c.draw);
    const int other = 3 - c.car;
    std::vector<Turn> turns;
    std::vector<int> arrivals;  // steps at which Cross went up
    Heading heading = Heading::Right;
    int steps = 0;
    while (f.model.Racing() && steps < 20000) {
        // Cross is read before the step, so a change shows up in the step that caused it.
        const int cross = f.model.Car(c.car).cross;
        f.model.StepTick(4);
        ++steps;
        const RaceCar& car = f.model.Car(c.car);
        // A turn is recorded on the step where the heading changes, with the position the car has
        // after that step.
        if (car.heading != heading) {
            heading = car.heading;
            turns.push_back({car.left, car.top, car.heading, car.leg});
        }
        if (car.cross != cross) arrivals.push_back(steps);
        // Car 1 reaches 4420 after 1185 steps from 2050 (2050 + 2 × 1185), and car 2 after 675
        // steps from 3070.
        if (steps == c.stepsToLine) {
            EXPECT_EQ(car.left, 4420);
            EXPECT_EQ(car.cross, 1);
            EXPECT_EQ(car.wins, 0) << "the first arrival only counts";
            EXPECT_TRUE(f.model.Racing());
        }
    }
    // A lap of car 1 is 2 × 3000 + 2 × 3310 = 12620, or 6310 steps of 2. A lap of car 2 is 2 ×
    // 3260 + 2 × 3560 = 13640, or 6820 steps. Both totals give 7495 steps.
    EXPECT_EQ(steps, 7495) << "both cars need 7495 steps to their second arrival";
    EXPECT_EQ(steps, c.stepsToLine + c.stepsPerLap);
    EXPECT_EQ(arrivals, (std::vector<int>{c.stepsToLine, c.stepsToLine + c.stepsPerLap}));
    ASSERT_EQ(turns.size(), c.turns.size());
    for (std::size_t i = 0; i < turns.size(); ++i) {
        EXPECT_EQ(turns[i].left, c.turns[i].left) << "turn " << i;
        EXPECT_EQ(turns[i].top, c.turns[i].top) << "turn " << i;
        EXPECT_EQ(turns[i].heading, c.turns[i].heading) << "turn " << i;
        EXPECT_EQ(turns[i].leg, c.turns[i].leg) << "turn " << i;
    }
    const RaceCar& winner = f.model.Car(c.car);
    EXPECT_EQ(winner.left, 4420);
    EXPECT_EQ(winner.cross, 2);
    EXPECT_EQ(winner.wins, 1);
    EXPECT_EQ(f.model.Car(other).wins, 0) << "the loser's counter is untouched";
    EXPECT_EQ(f.model.Car(other).pos, RaceModel::LaneOf(other).startLeft);
    // A win stops every step timer and starts the controller with its 1500 interval.
    for (int t = 4; t <= 8; ++t) EXPECT_FALSE(f.model.StepTimer(t).enabled) << "Timer" << t;
    EXPECT_EQ(f.model.Controller(), (RaceTimer{true, 1500}));
}

INSTANTIATE_TEST_SUITE_P(
    BothLanes, RaceLaneTest,
    ::testing::Values(LaneCase{1, kCar1, 1185, 6310,
                               {{4710, 4280, Heading::Up, 2},
                                {4710, 970, Heading::Left, 3},
                                {1710, 970, Heading::Down, 4},
                                {1710, 4280, Heading::Right, 1}}},
                      LaneCase{2, kCar2, 675, 6820,
                               {{4850, 4410, Heading::Up, 2},
                                {4850, 850, Heading::Left, 3},
                                {1590, 850, Heading::Down, 4},
                                {1590, 4410, Heading::Right, 1}}}),
    [](const auto& p) { return "Car" + std::to_string(p.param.car); });

TEST(RaceModelTest, BitmapsPerHeading) {
    // The name is the car number followed by A, B, C or D for Right, Up, Left and Down.
    EXPECT_EQ(RaceModel::Bitmap(1, Heading::Right), "1A");
    EXPECT_EQ(RaceModel::Bitmap(1, Heading::Up), "1B");
    EXPECT_EQ(RaceModel::Bitmap(1, Heading::Left), "1C");
    EXPECT_EQ(RaceModel::Bitmap(1, Heading::Down), "1D");
    EXPECT_EQ(RaceModel::Bitmap(2, Heading::Right), "2A");
    EXPECT_EQ(RaceModel::Bitmap(2, Heading::Down), "2D");
}

TEST(RaceModelTest, TheControllerResetsThenStartsTheNextRaceWithFiveTimers) {
    Fixture f(kCar2);
    f.RunToWin();
    ASSERT_EQ(f.model.Car(2).wins, 1);

    // 1500 ms after the win: back at the start, counters kept.
    f.model.ControllerTick();
    ExpectAtStart(f.model);
    EXPECT_EQ(f.model.Car(2).wins, 1);
    EXPECT_EQ(f.model.Controller(), (RaceTimer{true, 1000}));
    EXPECT_FALSE(f.model.Racing());

    // 1000 ms later: the race starts with Timer4..Timer8, already fast.
    f.model.ControllerTick();
    EXPECT_EQ(f.model.Controller(), (RaceTimer{false, 1500}));
    // Timer4 keeps the fast interval it took when it ticked in the last race; Timer5 to Timer8
    // never ticked and keep 1000.
    for (int t = 4; t <= 8; ++t) EXPECT_EQ(f.model.StepTimer(t), (RaceTimer{true, t == 4 ? 1 : 1000})) << t;

    // A stopped controller does not tick.
    f.model.ControllerTick();
    EXPECT_EQ(f.model.Controller(), (RaceTimer{false, 1500}));
    EXPECT_TRUE(f.model.Racing());
}

TEST(RaceModelTest, ASixShowsUntilTheCarsAreBackThenBothCountersGoToZero) {
    Fixture f(kCar1);
    // Car 2 wins twice, then car 1 five times.
    f.draw.Always(kCar2);
    for (int race = 0; race < 2; ++race) {
        f.RunToWin();
        f.NextRace();
    }
    f.draw.Always(kCar1);
    for (int race = 0; race < 5; ++race) {
        f.RunToWin();
        EXPECT_EQ(f.model.Car(2).wins, 2) << "a win of car 1 leaves car 2's counter alone";
        f.NextRace();
    }
    ASSERT_EQ(f.model.Car(1).wins, 5);
    f.RunToWin();
    EXPECT_EQ(f.model.Car(1).wins, 6);
    // The sixth win alone resets nothing; the reset comes with the controller's next tick.
    EXPECT_EQ(f.model.Car(2).wins, 2);
    f.model.ControllerTick();
    EXPECT_EQ(f.model.Car(1).wins, 0);
    EXPECT_EQ(f.model.Car(2).wins, 0);
    ExpectAtStart(f.model);
}

TEST(RaceModelTest, ASixOfCarTwoAlsoResetsBoth) {
    Fixture f(kCar1);
    f.RunToWin();
    f.NextRace();
    f.draw.Always(kCar2);
    for (int race = 0; race < 6; ++race) {
        f.RunToWin();
        // No NextRace after the sixth win, so the counters are checked before the controller tick
        // that clears them.
        if (race < 5) f.NextRace();
    }
    // Car 1 still has its win from the first race.
    EXPECT_EQ(f.model.Car(1).wins, 1);
    EXPECT_EQ(f.model.Car(2).wins, 6);
    f.model.ControllerTick();
    EXPECT_EQ(f.model.Car(1).wins, 0);
    EXPECT_EQ(f.model.Car(2).wins, 0);
}

TEST(RaceModelTest, AMixedRaceEndsWhenTheFirstCarHasMadeItsSteps) {
    // Car 1, car 2, car 2 in turn: car 2 gets there first.
    int n = 0;
    RaceModel model([&n] { return (n++ % 3 == 0) ? kCar1 : kCar2; });
    model.SetUp();
    int ticks = 0;
    while (model.Racing() && ticks < 30000) {
        // Ticks rotate over Timer4 to Timer7, which are all running.
        model.StepTick(4 + ticks % 4);
        ++ticks;
    }
    EXPECT_EQ(model.Car(2).wins, 1);
    EXPECT_EQ(model.Car(1).wins, 0);
    // After 3 × 3747 = 11241 ticks, car 2 has made 7494 steps. Tick 11242 moves car 1 and tick
    // 11243 makes car 2's last step: 22485 / 2 + 1 = 11243. By then car 1 has made 3748 steps,
    // past its first arrival at 1185 steps.
    EXPECT_EQ(ticks, 3 * 7495 / 2 + 1) << "car 2 moves on two ticks of every three";
    EXPECT_EQ(model.Car(1).cross, 1);
    // Each of these timers has ticked, so each has switched to the fast interval.
    for (int t = 4; t <= 7; ++t) EXPECT_EQ(model.StepTimer(t).interval, 1) << t;
}

TEST(RaceModelTest, AStoppedStepTimerMovesNothing) {
    Fixture f;
    // Timer8 is stopped, so this tick changes nothing.
    f.model.StepTick(8);  // stopped at design time
    ExpectAtStart(f.model);
    EXPECT_EQ(f.model.StepTimer(8), (RaceTimer{false, 1000}));
}

TEST(RaceModelTest, StopDuringThePauseThenRestart) {
    Fixture f(kCar1);
    f.RunToWin();
    ASSERT_TRUE(f.model.Controller().enabled);

    // Stop comes in the pause after a win, while the controller is running.
    f.model.Stop();
    EXPECT_FALSE(f.model.Shown());
    EXPECT_FALSE(f.model.Controller().enabled);
    EXPECT_FALSE(f.model.Racing());
    EXPECT_EQ(f.model.Car(1).wins, 1) << "a stop resets nothing";
    EXPECT_EQ(f.model.Car(1).left, 4420);
    f.model.ControllerTick();
    EXPECT_EQ(f.model.Car(1).left, 4420) << "a stopped controller does not tick";

    // Unlike a stop, Restart clears both counters, stops the step timers and arms the controller
    // for 10 ms.
    f.model.Restart();
    EXPECT_TRUE(f.model.Shown());
    ExpectAtStart(f.model);
    EXPECT_EQ(f.model.Car(1).wins, 0);
    EXPECT_EQ(f.model.Car(2).wins, 0);
    EXPECT_EQ(f.model.Controller(), (RaceTimer{true, 10}));
    for (int t = 4; t <= 8; ++t) EXPECT_EQ(f.model.StepTimer(t), (RaceTimer{false, 1000})) << t;

    // 10 ms later the controller starts the step timers, which make their
    // first step 1000 ms after that.
    f.model.ControllerTick();
    EXPECT_EQ(f.model.Controller(), (RaceTimer{false, 1500}));
    for (int t = 4; t <= 8; ++t) EXPECT_EQ(f.model.StepTimer(t), (RaceTimer{true, 1000})) << t;
}

TEST(RaceModelTest, RestartMidLapPutsTheCarsBackHeadingRight) {
    Fixture f(kCar1);
    // Car 1 turns up 145 steps past the line, at step 1330, and turns left 1655 steps later, at
    // step 2985. Step 2785 falls between the two.
    for (int i = 0; i < 1185 + 1500 + 100; ++i) f.model.StepTick(4);  // car 1 up the right side
    ASSERT_EQ(f.model.Car(1).heading, Heading::Up);
    ASSERT_EQ(f.model.Car(1).leg, 2);
    f.model.Stop();
    f.model.Restart();
    ExpectAtStart(f.model);
}

}  // namespace
}  // namespace tt::race
