#include "shadow/spot_mask.h"

#include "scene/viewpoints.h"
#include "shadow/screen_frame.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr double kAngleStep = 0.196349540625;  // 3.14159265 / 16
constexpr double kFullTurn = 6.2831853;

// Cosine and sine in double precision, each coordinate stored as a float.
std::array<float, 3> innerPoint(double angle) {
    return {static_cast<float>(std::cos(angle) * 768 * 0.5),
            static_cast<float>(std::sin(angle) * 379), 0.0f};
}

std::array<float, 3> outerPoint(double angle) {
    return {static_cast<float>(std::cos(angle) * 1024), static_cast<float>(std::sin(angle) * 1024),
            0.0f};
}

}  // namespace

std::vector<SpotMaskQuad> spotMaskQuads() {
    // The angle accumulates in single precision: after 32 steps it lies just past the full
    // turn, so the sweep stops at 32 quads and the last one closes the ring.
    std::vector<SpotMaskQuad> quads;
    float angle = 0.0f;
    float next = 0.0f;
    do {
        next = static_cast<float>(angle + kAngleStep);
        quads.push_back({innerPoint(angle), outerPoint(angle), outerPoint(next), innerPoint(next)});
        angle = next;
    } while (next <= kFullTurn);
    return quads;
}

std::vector<std::array<float, 3>> spotEdgeDirections() {
    // The screen frame spans the light's whole field of view.
    const double halfHeight =
        std::tan(kDemoPerspective.verticalFieldOfView / 2 * kRadiansPerDegree);
    const double halfWidth = halfHeight * kDemoPerspective.aspect;
    std::vector<std::array<float, 3>> directions;
    for (const SpotMaskQuad& quad : spotMaskQuads()) {
        const std::array<float, 3>& inner = quad[0];
        directions.push_back({static_cast<float>(inner[0] / kScreenFrameHalfWidth * halfWidth),
                              static_cast<float>(inner[1] / kScreenFrameHalfHeight * halfHeight),
                              -1.0f});
    }
    return directions;
}

void drawSpotMask() {
    static const std::vector<SpotMaskQuad> quads = spotMaskQuads();
    setScreenOrtho();
    glTranslatef(0.0f, 0.0f, -kSpotMaskDepth);
    glBegin(GL_QUADS);
    for (const SpotMaskQuad& quad : quads) {
        for (const std::array<float, 3>& corner : quad) glVertex3fv(corner.data());
    }
    glEnd();
}
