#pragma once

#include <cstdint>

// The explorer's clock for the light: it runs with the program's clock at a speed of its
// own, or stands paused where steps of 1/48 of the light's turn move it. Its times are whole
// milliseconds of the demo's clock, from 0 on and past one turn (12,566.37 ms) too, so that
// what it shows is what the frame is drawn at and velmora-snapshot --time draws the same; a
// step back before 0 goes on from the same place a whole number of turns later.
constexpr int kLightStepsPerTurn = 48;

// The speed is 2 to the power speedPower: from 1/8 to 4 times the demo's.
constexpr int kSlowestSpeedPower = -3;
constexpr int kFastestSpeedPower = 2;

struct LightClock {
    bool paused = false;
    // The light's time when the clock was last set, paused, resumed or given a new speed,
    // and the program's clock then; while running the light's time moves on from there.
    std::int64_t anchorMilliseconds = 0;
    std::int64_t anchorReading = 0;
    // Steps from the anchor while paused, kept from -24 to 23: 48 steps are a whole turn,
    // which returns to the anchor itself, and the time stays within half a turn of it.
    int steps = 0;
    int speedPower = 0;
};

// The light's time at the program's clock reading now.
std::int64_t lightTime(const LightClock& clock, std::int64_t now);

// Stops the light where it stands, or starts it again from there, without a jump.
void pauseOrResume(LightClock* clock, std::int64_t now);

// Moves the light by steps of 1/48 of its turn from where it stands, backwards for negative
// steps; a running light is paused first.
void stepLight(LightClock* clock, int steps, std::int64_t now);

// Pauses the light radians round its circle on from where it stood at startMilliseconds,
// backwards for negative radians, to the nearest millisecond.
void turnLight(LightClock* clock, std::int64_t startMilliseconds, double radians);

// Doubles the light's speed, or halves it for negative doublings, within 1/8 and 4 times;
// a running light goes on from where it stands.
void changeLightSpeed(LightClock* clock, int doublings, std::int64_t now);

// The speed as the title and the help write it: "1/8" to "4".
const char* lightSpeedText(const LightClock& clock);
