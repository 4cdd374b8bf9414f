#include "explore/light_clock.h"

#include "scene/viewpoints.h"

#include <cmath>

std::int64_t steppedLightTime(std::int64_t startMilliseconds, int steps) {
    const int withinTurn = steps % kLightStepsPerTurn;
    return startMilliseconds +
           std::llround(withinTurn * kLightTurnMilliseconds / kLightStepsPerTurn);
}

std::int64_t lightTime(const LightClock& clock, std::int64_t now) {
    if (clock.paused) return steppedLightTime(clock.anchorMilliseconds, clock.steps);
    return clock.anchorMilliseconds + (now - clock.anchorReading);
}

void pauseOrResume(LightClock* clock, std::int64_t now) {
    clock->anchorMilliseconds = lightTime(*clock, now);
    clock->anchorReading = now;
    clock->steps = 0;
    clock->paused = !clock->paused;
}

void stepLight(LightClock* clock, int steps) {
    if (!clock->paused) return;
    clock->steps = (clock->steps + steps) % kLightStepsPerTurn;
}
