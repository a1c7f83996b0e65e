#pragma once
// A clock for the screens' tests: time stands still until the test moves it
// on with Advance(ms), which rings every alarm that falls due on the way, in
// the order of their times (alarms due at the same moment in the order they
// were started or last rang). An alarm started, stopped or restarted by a
// ring counts from the moment of that ring, so a timer started by a handler
// rings within the same Advance when its time comes. A ring may itself call
// Advance, as a handler that waits in an event loop of its own lets time
// pass.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/kit/Clock.h"

namespace tt::testing_support {

class ManualClock final : public ui::Clock {
public:
    ManualClock() = default;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    ~ManualClock() override {
        for (Hand* hand : hands_) hand->clock_ = nullptr;
    }

    std::unique_ptr<Alarm> NewAlarm(std::function<void()> ring) override {
        return std::make_unique<Hand>(*this, std::move(ring));
    }

    // Milliseconds since the clock was made.
    std::int64_t Now() const { return now_; }

    // Moves time on by ms, ringing each alarm as its time comes.
    void Advance(std::int64_t ms) {
        const std::int64_t until = now_ + ms;
        while (Hand* next = NextDue(until)) {
            now_ = std::max(now_, next->due_);
            next->Schedule(next->due_ + next->interval_);
            next->ring_();  // may stop, restart or destroy any alarm, this one included
        }
        now_ = std::max(now_, until);
    }

    // Alarms running now.
    int Running() const {
        return static_cast<int>(std::count_if(hands_.begin(), hands_.end(), [](const Hand* h) { return h->active_; }));
    }

private:
    class Hand final : public Alarm {
    public:
        Hand(ManualClock& clock, std::function<void()> ring) : clock_(&clock), ring_(std::move(ring)) {
            clock_->hands_.push_back(this);
        }
        ~Hand() override {
            if (clock_) std::erase(clock_->hands_, this);
        }
        void Start(int intervalMs) override {
            interval_ = std::max(intervalMs, 1);  // as fast as the clock ticks
            active_ = true;
            Schedule(clock_->now_ + interval_);
        }
        void Stop() override { active_ = false; }
        bool Active() const override { return active_; }
        int RemainingMs() const override { return active_ ? static_cast<int>(due_ - clock_->now_) : -1; }

    private:
        friend class ManualClock;
        void Schedule(std::int64_t due) {
            due_ = due;
            order_ = clock_->nextOrder_++;
        }

        ManualClock* clock_;
        std::function<void()> ring_;
        bool active_ = false;
        int interval_ = 1;
        std::int64_t due_ = 0;
        std::uint64_t order_ = 0;
    };

    Hand* NextDue(std::int64_t until) const {
        Hand* next = nullptr;
        for (Hand* hand : hands_) {
            if (!hand->active_ || hand->due_ > until) continue;
            if (!next || std::pair(hand->due_, hand->order_) < std::pair(next->due_, next->order_)) next = hand;
        }
        return next;
    }

    std::vector<Hand*> hands_;
    std::int64_t now_ = 0;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace tt::testing_support
