/*
 * QtClock's alarms: each owns a QTimer set to precise timing, whose timeout calls the ring
 * function, so every ring comes from Qt's event loop.
 */
#include "ui/kit/Clock.h"

#include <QTimer>

namespace tt::ui {
namespace {

class QtAlarm final : public Clock::Alarm {
public:
    explicit QtAlarm(std::function<void()> ring) {
        timer_.setTimerType(Qt::PreciseTimer);
        // With the timer as the context object, the connection ends when the alarm and its timer
        // are destroyed.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(ring));
    }
    void Start(int intervalMs) override { timer_.start(intervalMs); }
    void Stop() override { timer_.stop(); }
    bool Active() const override { return timer_.isActive(); }
    int RemainingMs() const override { return timer_.isActive() ? timer_.remainingTime() : -1; }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<Clock::Alarm> QtClock::NewAlarm(std::function<void()> ring) {
    return std::make_unique<QtAlarm>(std::move(ring));
}

}  // namespace tt::ui
