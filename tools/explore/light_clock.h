#pragma once

#include <cstdint>

// The explorer's clock for the light: it runs with the program's clock, or stands paused at a
// time that steps of 1/48 of the light's circle move.
constexpr int kLightStepsPerTurn = 48;

struct LightClock {
    bool paused = false;
    // The light's time when the clock was last set, paused or resumed, and the program's
    // clock then; while running the light's time moves on with the program's clock from there.
    std::int64_t anchorMilliseconds = 0;
    std::int64_t anchorReading = 0;
    // Steps from the anchor while paused, kept between -47 and 47: 48 steps are a whole turn,
    // which returns to the anchor itself.
    int steps = 0;
};

// The light's time, in milliseconds, at the program's clock reading now.
std::int64_t lightTime(const LightClock& clock, std::int64_t now);

// Stops the light where it stands, or starts it again from there, without a jump.
void pauseOrResume(LightClock* clock, std::int64_t now);

// Moves a paused light by steps of 1/48 of its circle, backwards for negative steps; a
// running light is left alone.
void stepLight(LightClock* clock, int steps);

// The light's time for steps of 1/48 of the circle after startMilliseconds, to the nearest
// millisecond; a whole number of turns lands exactly on startMilliseconds.
std::int64_t steppedLightTime(std::int64_t startMilliseconds, int steps);
