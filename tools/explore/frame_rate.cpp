#include "explore/frame_rate.h"

bool countFrame(FrameRate* rate, std::int64_t now) {
    if (rate->periodStart < 0) {
        rate->periodStart = now;
        return false;
    }
    ++rate->frames;
    const std::int64_t elapsed = now - rate->periodStart;
    if (elapsed < kFrameRatePeriodMilliseconds) return false;
    rate->framesPerSecond = 1000.0 * rate->frames / static_cast<double>(elapsed);
    rate->periodStart = now;
    rate->frames = 0;
    return true;
}
