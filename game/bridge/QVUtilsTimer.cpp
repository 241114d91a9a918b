#include "game/bridge/QVUtilsTimer.h"

#include "engine/scene/Director.h"
#include "game/bridge/QVUtils.h"

namespace game {

namespace {
constexpr const char* kTimerKey = "QVUtilsTimer::onTimer";
engine::Scheduler& scheduler() { return engine::Director::instance().scheduler(); }
} // namespace

QVUtilsTimer::~QVUtilsTimer() { stop(); }

void QVUtilsTimer::start() {
    // Scheduling the same key again replaces the entry, so there is one schedule at a time.
    scheduler().schedule(this, kTimerKey, [this](float dt) { onTimer(dt); }, 0.0f);
}

void QVUtilsTimer::onTimer(float /*seconds*/) {
    stop();
    QVUtils::deliverPendingAnswer();
}

void QVUtilsTimer::onActionCallback(int /*tag*/, const char* /*value*/) {}

void QVUtilsTimer::stop() { scheduler().unschedule(this, kTimerKey); }

bool QVUtilsTimer::isWaiting() const { return scheduler().isScheduled(this, kTimerKey); }

} // namespace game
