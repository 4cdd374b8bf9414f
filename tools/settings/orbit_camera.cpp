#include "settings/orbit_camera.h"

#include "scene/scene.h"
#include "scene/viewpoints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A drag across a 1024-pixel window turns the scene by some 150 degrees.
constexpr double kDegreesPerPixel = 0.15;
// Each step comes a tenth nearer, or goes as far back.
constexpr double kZoomStep = 0.9;

// The shortest decimal without an exponent, where one will do, that strtod reads back as the
// same double; 17 digits always do.
std::string exactDecimal(double value) {
    char text[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        const bool exponent = std::string(text).find('e') != std::string::npos;
        if (std::strtod(text, nullptr) == value && (!exponent || digits == 17)) break;
    }
    return text;
}

// A decimal number, signed or not, and nothing else.
bool parseNumber(const std::string& text, double* value) {
    if (text.empty() || text.find_first_not_of("0123456789.-+eE") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(*value);
}

}  // namespace

Orbit demoOrbit() {
    const double dx = cameraEye[0] - cameraTarget[0];
    const double dy = cameraEye[1] - cameraTarget[1];
    const double dz = cameraEye[2] - cameraTarget[2];
    const double across = std::hypot(dx, dz);
    return {std::atan2(dz, dx) / kRadiansPerDegree, std::atan2(dy, across) / kRadiansPerDegree,
            std::hypot(across, dy)};
}

bool operator==(const Orbit& a, const Orbit& b) {
    return a.azimuth == b.azimuth && a.elevation == b.elevation && a.distance == b.distance;
}

std::string orbitText(const Orbit& orbit) {
    return exactDecimal(orbit.azimuth) + "," + exactDecimal(orbit.elevation) + "," +
           exactDecimal(orbit.distance);
}

bool parseOrbit(const std::string& text, Orbit* orbit) {
    const size_t first = text.find(',');
    const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos) return false;
    Orbit parsed{};
    if (!parseNumber(text.substr(0, first), &parsed.azimuth) ||
        !parseNumber(text.substr(first + 1, second - first - 1), &parsed.elevation) ||
        !parseNumber(text.substr(second + 1), &parsed.distance)) {
        return false;
    }
    if (parsed.elevation < kOrbitLowestDegrees || parsed.elevation > kOrbitHighestDegrees ||
        parsed.distance < kOrbitNearest || parsed.distance > kOrbitFarthest) {
        return false;
    }
    *orbit = parsed;
    return true;
}

std::array<float, 3> orbitEye(const Orbit& orbit) {
    // Worked in doubles, the demo's orbit comes back to cameraEye within far less than a
    // float's rounding, so the reset camera draws the demo's frame to the bit.
    const double azimuth = orbit.azimuth * kRadiansPerDegree;
    const double elevation = orbit.elevation * kRadiansPerDegree;
    const double across = orbit.distance * std::cos(elevation);
    return {static_cast<float>(cameraTarget[0] + across * std::cos(azimuth)),
            static_cast<float>(cameraTarget[1] + orbit.distance * std::sin(elevation)),
            static_cast<float>(cameraTarget[2] + across * std::sin(azimuth))};
}

Orbit draggedOrbit(const Orbit& orbit, int dx, int dy) {
    Orbit dragged = orbit;
    dragged.azimuth = std::remainder(orbit.azimuth + dx * kDegreesPerPixel, 360.0);
    dragged.elevation = std::clamp(orbit.elevation + dy * kDegreesPerPixel, kOrbitLowestDegrees,
                                   kOrbitHighestDegrees);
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

double groundAngleThrough(const CameraView& camera, int x, int y) {
    // The camera's basis, as gluLookAt makes it: forward to cameraTarget, right, and up.
    const double eye[3] = {camera.eye[0], camera.eye[1], camera.eye[2]};
    double forward[3] = {cameraTarget[0] - eye[0], cameraTarget[1] - eye[1],
                         cameraTarget[2] - eye[2]};
    const double forwardLength = std::hypot(forward[0], forward[1], forward[2]);
    for (double& f : forward) f /= forwardLength;
    double right[3] = {-forward[2], 0.0, forward[0]};
    const double rightLength = std::hypot(right[0], right[2]);
    for (double& r : right) r /= rightLength;
    const double up[3] = {right[1] * forward[2] - right[2] * forward[1],
                          right[2] * forward[0] - right[0] * forward[2],
                          right[0] * forward[1] - right[1] * forward[0]};
    // The pixel's centre on the image plane at a distance of 1.
    const double halfHeight =
        std::tan(camera.perspective.verticalFieldOfView / 2 * kRadiansPerDegree);
    const double halfWidth = halfHeight * camera.perspective.aspect;
    const double across = (2.0 * (x + 0.5) / camera.viewportWidth - 1.0) * halfWidth;
    const double upwards = (1.0 - 2.0 * (y + 0.5) / camera.viewportHeight) * halfHeight;
    double ray[3];
    for (int i = 0; i < 3; ++i) ray[i] = forward[i] + across * right[i] + upwards * up[i];
    const double drop = eye[1] - kGroundPlaneHeight;
    if (ray[1] >= 0.0 || drop <= 0.0) return std::atan2(ray[2], ray[0]);
    const double reach = drop / -ray[1];
    return std::atan2(eye[2] + reach * ray[2], eye[0] + reach * ray[0]);
}
