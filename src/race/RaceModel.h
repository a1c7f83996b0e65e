#pragma once
// The home page's race as a plain state machine: two cars on their lanes of
// the square track, moved one step at a time by chance, the win counters, and
// the timers that drive it (the step timers Timer4..Timer8 and the controller
// Timer10, whose interval is its state). It knows nothing of widgets or clocks:
// an adapter (ui/screens/Race.h) feeds it the ticks of the real timers and copies its
// places, bitmaps, counters and timer settings onto the window.
//
// Places are the cars' top-left corners in twips. A car moves `Stride` twips a
// step along its leg: 1 right along the bottom, 2 up the right side, 3 left
// along the top, 4 down the left side, 5 turning from 4 to 1. A race is won
// by the car that reaches the finish line a second time (the first arrival,
// right after the start, only counts); both cars need 7495 steps for that.
//
// Timers, as the ticks see them:
//   step tick      its timer's interval becomes 1 (as fast as it goes), one
//                  draw of 1..10 picks car 1 (1..5) or car 2 (6..10), which
//                  moves one step; a win stops every step timer and starts
//                  the controller.
//   controller     1500: the cars go back to the start, a counter at 6 turns
//                  both counters to 0, interval 1000; 1000: on to 10 in the
//                  same tick; 10: interval 1500, Timer4..Timer8 start, the
//                  controller stops.

#include <array>
#include <functional>
#include <string>

namespace tt::race {

enum class Heading { Right, Up, Left, Down };

struct RaceTimer {
    bool enabled = false;
    int interval = 0;  // ms; 1 means as fast as the timer goes

    friend bool operator==(const RaceTimer&, const RaceTimer&) = default;
};

struct RaceCar {
    int left = 0;  // twips, top-left corner of the car's picture
    int top = 0;
    Heading heading = Heading::Right;
    int pos = 0;    // the moving coordinate: left on a horizontal leg, top on a vertical one
    int leg = 0;    // 1..5
    int cross = 0;  // arrivals at the finish line in this race
    int wins = 0;   // the number on the car's counter
};

// One car's lane, in twips.
struct Lane {
    int startLeft;    // start, heading right along the bottom
    int bottomTop;    // the car's top on the bottom leg
    int turnUpAt;     // left at which the bottom leg turns up
    int turnLeftAt;   // top at which the right leg turns left
    int turnDownAt;   // left at which the top leg turns down
    int turnRightAt;  // top at which the left leg turns right
    int finishAt;     // left of the finish line on the bottom leg
};

class RaceModel {
public:
    // A whole number from 1 to 10, each equally likely.
    using Draw = std::function<int()>;

    static constexpr int kStride = 2;
    static constexpr int kFirstStepTimer = 4;  // Timer4
    static constexpr int kLastStepTimer = 8;   // Timer8 (Timer9 is never started)
    static constexpr int kStepTimers = kLastStepTimer - kFirstStepTimer + 1;
    static constexpr int kStartInterval = 1000;  // a step timer's first, delayed tick
    static constexpr int kRunInterval = 1;       // its ticks after the first
    static constexpr int kAfterWin = 1500;       // controller intervals
    static constexpr int kBeforeRace = 1000;
    static constexpr int kStartRace = 10;

    static const Lane& LaneOf(int car);  // car 1 inside, car 2 outside

    // The design state: cars at the start heading right, counters 0,
    // Timer4..Timer7 running at 1000 ms, Timer8 stopped, the controller
    // stopped at 1500 ms, the variables 0 until SetUp().
    explicit RaceModel(Draw draw);

    // Set-up of a freshly loaded window: variables, places, pictures and
    // counters to the start; the timers keep their state.
    void SetUp();
    // Back to the home page: as SetUp(), shown, step timers at 1000 ms, the
    // controller at 10 ms and running.
    void Restart();
    // Away from the home page: hidden, every timer stopped, nothing reset.
    void Stop();

    // A tick of Timer<number> (4..8). Ignored when that timer is stopped.
    void StepTick(int number);
    // A tick of the controller. Ignored when it is stopped.
    void ControllerTick();
    // Moves car 1 or 2 one step along its lane.
    void MoveCar(int car);

    const RaceCar& Car(int car) const { return car == 1 ? car1_ : car2_; }
    int Stride() const { return stride_; }
    bool Shown() const { return shown_; }
    const RaceTimer& StepTimer(int number) const { return steps_[static_cast<std::size_t>(number - kFirstStepTimer)]; }
    const RaceTimer& Controller() const { return controller_; }
    bool Racing() const;  // any step timer running

    // The picture of a car heading one way: "1A".."1D", "2A".."2D".
    static std::string Bitmap(int car, Heading heading);

private:
    RaceCar& MutableCar(int car) { return car == 1 ? car1_ : car2_; }
    void ToStart();
    void Won(RaceCar& car);

    Draw draw_;
    RaceCar car1_;
    RaceCar car2_;
    int stride_ = 0;
    bool shown_ = true;
    std::array<RaceTimer, kStepTimers> steps_{};
    RaceTimer controller_{false, kAfterWin};
};

}  // namespace tt::race
