#pragma once
// Clock: what the screens' timers (Timer, TimerGroup in Controls.h) run on.
//
// A clock makes alarms. An alarm, once started with an interval, rings that
// many milliseconds later and then every interval after, until it is stopped
// or started again (which counts afresh from then). It rings on the screens'
// thread, from the event loop, never inside Start() or Stop().
//
// The program's windows get their clock from the ScreenManager, which hands
// them the one it was given (Screens::clock) or else QtClock: alarms on
// QTimer and Qt's event loop, precise to the millisecond. Tests hand in a
// clock whose time they move on by hand.

#include <functional>
#include <memory>

namespace tt::ui {

class Clock {
public:
    class Alarm {
    public:
        virtual ~Alarm() = default;
        virtual void Start(int intervalMs) = 0;  // a running alarm counts afresh
        virtual void Stop() = 0;
        virtual bool Active() const = 0;
        virtual int RemainingMs() const = 0;  // to the next ring; -1 when stopped
    };

    virtual ~Clock() = default;
    // An alarm that calls ring each time it rings; stopped until started.
    virtual std::unique_ptr<Alarm> NewAlarm(std::function<void()> ring) = 0;
};

// The real clock: Qt's event loop.
class QtClock final : public Clock {
public:
    std::unique_ptr<Alarm> NewAlarm(std::function<void()> ring) override;
};

}  // namespace tt::ui
