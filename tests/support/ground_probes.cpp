/*
 * Samples a picture on a pixel grid and pairs each measured grey with what the scene's geometry
 * says of the same ground point. probeGround builds the list; shadowLevel takes full shadow from
 * it, and that level is then the base that readsAsLit and lightPerCosine subtract. Comparisons are
 * made on decoded, linear light, so the level passed in must be linear too.
 */
#include "ground_probes.h"

#include "gpu/gpu.h"

#include <algorithm>
#include <cmath>

double decodedLight(double encoded) { return std::pow(std::max(encoded, 0.0), kDisplayGamma); }

double encodedLight(double linear) { return std::pow(std::max(linear, 0.0), 1 / kDisplayGamma); }

std::vector<GroundProbe> probeGround(int elapsedMilliseconds, int spacing,
                                     const std::function<double(int, int)>& greyAt,
                                     double footprintDegrees) {
    std::vector<GroundProbe> probes;
    for (int y = spacing / 2; y < kWindowHeight; y += spacing) {
        for (int x = spacing / 2; x < kWindowWidth; x += spacing) {
            Vec3 ground{};
            if (firstHitAlong(cameraRayThrough(x, y), 0.5, &ground) != FirstHit::ground) continue;
            // The ground is 100 units square about x = z = 5, so 49 keeps one unit clear of its
            // edges.
            if (std::max(std::fabs(ground.x - 5), std::fabs(ground.z - 5)) > 49) continue;
            const double value = greyAt(x, y);
            probes.push_back(
                {x, y, ground, groundLightingAt(ground, elapsedMilliseconds, footprintDegrees),
                 groundCosineToLight(ground, elapsedMilliseconds), value, decodedLight(value)});
        }
    }
    return probes;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    // With an even count this is the upper middle value: of four, the third smallest.
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double shadowLevel(const std::vector<GroundProbe>& probes) {
    std::vector<double> outside;
    for (const GroundProbe& probe : probes) {
        if (probe.lighting.outsideSpot) outside.push_back(probe.light);
    }
    return median(outside);
}

bool readsAsLit(const GroundProbe& probe, double shadow) {
    return probe.light - shadow > 0.4 * kGroundGrey * probe.cosine;
}

double lightPerCosine(const std::vector<GroundProbe>& probes, double shadow) {
    std::vector<double> perCosine;
    for (const GroundProbe& probe : probes) {
        // A grazing cosine would blow up any small error in the division.
        if (probe.lighting.lighting == Lighting::lit && probe.cosine > 0.05) {
            perCosine.push_back((probe.light - shadow) / probe.cosine);
        }
    }
    return median(perCosine);
}
