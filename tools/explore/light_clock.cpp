#include "explore/light_clock.h"

#include "scene/viewpoints.h"

#include <algorithm>
#include <cmath>

namespace {

// A time, in milliseconds that need not be whole, as the same place within the first turn,
// rounded once to a whole millisecond. The remainder is exact, and a time just short of the
// turn rounds to 12,566 ms, still within it: the turn is 0.37 ms past a whole millisecond.
std::int64_t roundedWithinTurn(double milliseconds) {
    double within = std::fmod(milliseconds, kLightTurnMilliseconds);
    if (within < 0) within += kLightTurnMilliseconds;
    return std::llround(within);
}

// The light's time for steps of 1/48 of the turn after startMilliseconds, worked out whole
// before it is rounded, so that steps that differ by whole turns give the same time.
std::int64_t steppedLightTime(std::int64_t startMilliseconds, int steps) {
    return roundedWithinTurn(static_cast<double>(startMilliseconds) +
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
    return roundedWithinTurn(
        static_cast<double>(clock.anchorMilliseconds + runningMilliseconds(clock, now)));
}

void pauseOrResume(LightClock* clock, std::int64_t now) {
    anchorHere(clock, now);
    clock->paused = !clock->paused;
}

void stepLight(LightClock* clock, int steps, std::int64_t now) {
    if (!clock->paused) pauseOrResume(clock, now);
    clock->steps = (clock->steps + steps) % kLightStepsPerTurn;
}

void turnLight(LightClock* clock, std::int64_t startMilliseconds, double radians) {
    clock->paused = true;
    clock->anchorMilliseconds = roundedWithinTurn(static_cast<double>(startMilliseconds) +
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
