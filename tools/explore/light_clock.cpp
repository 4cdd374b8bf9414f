#include "explore/light_clock.h"

#include "scene/viewpoints.h"

#include <algorithm>
#include <cmath>

namespace {

// A time on the demo's clock, in milliseconds that need not be whole, to the nearest whole
// millisecond; a time before 0 is put whole turns on, to the same place of the light's circle.
// A whole time stays as it is, past one turn too: --time 20000 is 20,000 ms, as the snapshot
// draws it.
std::int64_t roundedOnTheClock(double milliseconds) {
    if (milliseconds < 0) {
        milliseconds += std::ceil(-milliseconds / kLightTurnMilliseconds) * kLightTurnMilliseconds;
    }
    return std::llround(milliseconds);
}

// The light's time for steps of 1/48 of the turn after startMilliseconds, worked out whole
// before it is rounded, so that steps that differ by whole turns give the same place, and no
// steps give the start itself.
std::int64_t steppedLightTime(std::int64_t startMilliseconds, int steps) {
    if (steps == 0) return startMilliseconds;
    return roundedOnTheClock(static_cast<double>(startMilliseconds) +
                             steps * kLightTurnMilliseconds / kLightStepsPerTurn);
}

// The program's clock since the anchor, at the clock's speed, in whole milliseconds.
std::int64_t runningMilliseconds(const LightClock& clock, std::int64_t now) {
    const std::int64_t elapsed = std::max<std::int64_t>(0, now - clock.anchorReading);
    if (clock.speedPower >= 0) return elapsed << clock.speedPower;
    return elapsed >> -clock.speedPower;
}

// Sets the anchor where the light stands now, with no steps beyond it.
void anchorHere(LightClock* clock, std::int64_t now) {
    clock->anchorMilliseconds = lightTime(*clock, now);
    clock->anchorReading = now;
    clock->steps = 0;
}

}  // namespace

std::int64_t lightTime(const LightClock& clock, std::int64_t now) {
    if (clock.paused) return steppedLightTime(clock.anchorMilliseconds, clock.steps);
    return clock.anchorMilliseconds + runningMilliseconds(clock, now);
}

void pauseOrResume(LightClock* clock, std::int64_t now) {
    anchorHere(clock, now);
    clock->paused = !clock->paused;
}

void stepLight(LightClock* clock, int steps, std::int64_t now) {
    if (!clock->paused) pauseOrResume(clock, now);
    // The steps that come to the same place, the nearest to the anchor: whole turns of steps
    // return to the anchor's own time.
    const int half = kLightStepsPerTurn / 2;
    clock->steps = ((clock->steps + steps) % kLightStepsPerTurn + kLightStepsPerTurn + half) %
                       kLightStepsPerTurn -
                   half;
}

void turnLight(LightClock* clock, std::int64_t startMilliseconds, double radians) {
    clock->paused = true;
    clock->anchorMilliseconds = roundedOnTheClock(static_cast<double>(startMilliseconds) +
                                                  radians * kLightMillisecondsPerRadian);
    clock->steps = 0;
}

void changeLightSpeed(LightClock* clock, int doublings, std::int64_t now) {
    if (!clock->paused) anchorHere(clock, now);
    clock->speedPower =
        std::clamp(clock->speedPower + doublings, kSlowestSpeedPower, kFastestSpeedPower);
}

const char* lightSpeedText(const LightClock& clock) {
    const char* const texts[] = {"1/8", "1/4", "1/2", "1", "2", "4"};
    return texts[clock.speedPower - kSlowestSpeedPower];
}
