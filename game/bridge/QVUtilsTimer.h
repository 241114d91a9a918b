#pragma once
// Delivers the bridge's pending host answer at the next scheduler update.
#include "engine/base/Ref.h"

namespace game {

/// The bridge's one-shot delivery timer; one for the process, made on first need.
class QVUtilsTimer : public engine::Ref {
public:
    QVUtilsTimer() = default;
    ~QVUtilsTimer() override;

    /// Schedules `onTimer` for the next scheduler update (once, however often it is started).
    void start();
    /// Unschedules itself and hands the pending answer to the registered receiver.
    void onTimer(float seconds);
    /// Does nothing.
    void onActionCallback(int tag, const char* value);
    /// Unschedules without delivering.
    void stop();
    /// True while scheduled.
    bool isWaiting() const;
};

} // namespace game
