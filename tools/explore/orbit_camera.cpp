#include "explore/orbit_camera.h"

#include "scene/viewpoints.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;
// A drag across a 1024-pixel window turns the scene by some 150 degrees.
constexpr double kRadiansPerPixel = 0.0025;
// Each step comes a tenth nearer, or goes as far back.
constexpr double kZoomStep = 0.9;

}  // namespace

Orbit demoOrbit() {
    const double dx = cameraEye[0] - cameraTarget[0];
    const double dy = cameraEye[1] - cameraTarget[1];
    const double dz = cameraEye[2] - cameraTarget[2];
    const double across = std::hypot(dx, dz);
    return {std::atan2(dz, dx), std::atan2(dy, across), std::hypot(across, dy)};
}

std::array<float, 3> orbitEye(const Orbit& orbit) {
    // Worked in doubles, the demo's orbit comes back to cameraEye within far less than a
    // float's rounding, so the reset camera draws the demo's frame to the bit.
    const double across = orbit.distance * std::cos(orbit.elevation);
    return {static_cast<float>(cameraTarget[0] + across * std::cos(orbit.azimuth)),
            static_cast<float>(cameraTarget[1] + orbit.distance * std::sin(orbit.elevation)),
            static_cast<float>(cameraTarget[2] + across * std::sin(orbit.azimuth))};
}

Orbit draggedOrbit(const Orbit& orbit, int dx, int dy) {
    Orbit dragged = orbit;
    dragged.azimuth = std::remainder(orbit.azimuth + dx * kRadiansPerPixel, 2.0 * kPi);
    dragged.elevation =
        std::clamp(orbit.elevation + dy * kRadiansPerPixel, kOrbitLowestDegrees * kRadiansPerDegree,
                   kOrbitHighestDegrees * kRadiansPerDegree);
    return dragged;
}

Orbit zoomedOrbit(const Orbit& orbit, int steps) {
    Orbit zoomed = orbit;
    zoomed.distance =
        std::clamp(orbit.distance * std::pow(kZoomStep, steps), kOrbitNearest, kOrbitFarthest);
    return zoomed;
}

CameraView orbitCameraView(const Orbit& orbit, int windowWidth, int windowHeight) {
    // GLUT may report a window shrunk to nothing; a one-pixel viewport keeps the aspect finite.
    const int width = std::max(1, windowWidth);
    const int height = std::max(1, windowHeight);
    const double aspect = static_cast<double>(width) / height;
    if (aspect >= kDemoPerspective.aspect) {
        return {width, height, {kDemoPerspective.verticalFieldOfView, aspect}, orbitEye(orbit)};
    }
    // Narrower than the demo's window: its horizontal field, and the vertical one as wide as
    // that needs.
    const double demoHalfWidth =
        std::tan(kDemoPerspective.verticalFieldOfView / 2 * kRadiansPerDegree) *
        kDemoPerspective.aspect;
    const double verticalFieldOfView = 2.0 * std::atan(demoHalfWidth / aspect) / kRadiansPerDegree;
    return {width, height, {verticalFieldOfView, aspect}, orbitEye(orbit)};
}
