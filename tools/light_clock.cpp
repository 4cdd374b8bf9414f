/*
 * Derives the light's time from an anchor: a running clock adds the time passed since its reading,
 * a paused one its steps.
 */
#include "light_clock.h"

#include <cmath>

namespace {

// The light goes once round in 4 pi seconds: one radian every two seconds.
constexpr double kTurnMilliseconds = 4000.0 * 3.14159265358979323846;

}  // namespace

std::int64_t steppedLightTime(std::int64_t startMilliseconds, int steps) {
    // Whole turns drop out before rounding, so 48 steps add nothing; one step adds 261.8, rounded
    // to 262 ms.
    const int withinTurn = steps % kLightStepsPerTurn;
    return startMilliseconds + std::llround(withinTurn * kTurnMilliseconds / kLightStepsPerTurn);
}

std::int64_t lightTime(const LightClock& clock, std::int64_t now) {
    if (clock.paused) return steppedLightTime(clock.anchorMilliseconds, clock.steps);
    return clock.anchorMilliseconds + (now - clock.anchorReading);
}

void pauseOrResume(LightClock* clock, std::int64_t now) {
    // Must come before the flag flips, since lightTime chooses its formula by it.
    clock->anchorMilliseconds = lightTime(*clock, now);
    clock->anchorReading = now;
    clock->steps = 0;
    clock->paused = !clock->paused;
}

void stepLight(LightClock* clock, int steps) {
    if (!clock->paused) return;
    clock->steps = (clock->steps + steps) % kLightStepsPerTurn;
}
