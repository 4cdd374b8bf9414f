/*
 * Models the demo's scene in plain geometry, so that tests can work out what the camera and the
 * circling light should see at a given time. Elapsed milliseconds fix the light's position;
 * viewBasis turns an eye and a target into axes, and viewCoordinates and the ray functions map
 * points to pixels or map texels and back. The box, sphere and surface intersections then tell
 * what a ray meets, and groundLightingAt and lightStoppedAtTexel build their verdicts on them.
 * Directions must be unit vectors, as ray parameters are compared with distances. The scene's
 * objects are fixed constants, so results depend on the arguments alone.
 */
#include "scene_math.h"

#include "gpu/gpu.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFieldOfViewY = 45.0 * kPi / 180.0;
constexpr double kAspect = 4.0 / 3.0;
constexpr double kNearPlane = 5.0;
constexpr double kMapEdgeTexels = 3.0;

const Vec3 kCameraEye{-40, 20, -25};
const Vec3 kCameraTarget{0, 0, -10};
const Vec3 kLightTarget{0, 0, -5};

struct Cube {
    Vec3 centre;
    double halfEdge;
};
// The upper cube spans heights 6 to 10 and x from -2 to 2, the lower ones heights 2 to 6 and x
// from -6 to -2 and 2 to 6, so it touches them just along two edges. rayMeetsSurface numbers the
// faces by this order, and distanceToJunction has these positions written out as numbers, so both
// must change with it.
const Cube kCubes[] = {{{0, 8, -16}, 2}, {{-4, 4, -16}, 2}, {{4, 4, -16}, 2}};
const Vec3 kSphereCentre{0, 3, 0};
constexpr double kSphereRadius = 4.0;

// A view's orthonormal basis: forward, right and up, as gluLookAt builds it.
struct ViewBasis {
    Vec3 forward, right, up;
};

// up needs no normalising, being the cross product of two perpendicular unit vectors. The view
// must not be straight up or down: right would then be a zero vector, and normalized would divide
// by zero.
ViewBasis viewBasis(Vec3 eye, Vec3 target) {
    ViewBasis basis;
    basis.forward = normalized(target - eye);
    basis.right = normalized(cross(basis.forward, {0, 1, 0}));
    basis.up = cross(basis.right, basis.forward);
    return basis;
}

// The tangent of half the vertical field of view in a window of that aspect: the demo's 45
// degrees where the window is at least 4:3 wide; in a narrower one the horizontal field stays
// the demo's and the vertical one widens.
double halfHeightTangent(double aspect) {
    const double demo = std::tan(kFieldOfViewY / 2);
    // For a square window, 0.414 x 4/3 / 1 gives 0.552 for the vertical tangent; times the aspect
    // of 1 that is also the horizontal one, equal to the demo's 0.414 x 4/3.
    return aspect >= kAspect ? demo : demo * kAspect / aspect;
}

// Normalised device x and y of a point seen from eye towards target with the shared
// perspective in a window of that aspect; false behind the near plane.
bool viewCoordinates(Vec3 eye, Vec3 target, Vec3 point, double aspect, double* ndcX, double* ndcY) {
    const ViewBasis basis = viewBasis(eye, target);
    const Vec3 offset = point - eye;
    const double depth = dot(offset, basis.forward);
    if (depth < kNearPlane) return false;
    const double f = 1.0 / halfHeightTangent(aspect);
    *ndcX = f / aspect * dot(offset, basis.right) / depth;
    *ndcY = f * dot(offset, basis.up) / depth;
    return true;
}

// Entry distance of a ray into an axis-aligned box, or -1 if it misses.
double rayBoxDistance(Vec3 origin, Vec3 direction, Vec3 centre, double half) {
    // Each axis narrows the stretch of the ray between nearest and farthest to the part within
    // that pair of faces; the box is hit if something is left. Starting at 0 makes an origin
    // inside the box return 0 and a box behind the ray miss. From x = -10 along +x, a box of half
    // 2 about 0 gives t0 = 8 and t1 = 12, so 8.
    double nearest = 0.0;
    double farthest = 1e30;
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    const double c[3] = {centre.x, centre.y, centre.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces can't cross them, and dividing by its near-zero component
        // would be meaningless; it is either between them all along or misses.
        if (std::fabs(d[axis]) < 1e-12) {
            if (std::fabs(o[axis] - c[axis]) > half) return -1;
            continue;
        }
        double t0 = (c[axis] - half - o[axis]) / d[axis];
        double t1 = (c[axis] + half - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        nearest = std::max(nearest, t0);
        farthest = std::min(farthest, t1);
        if (nearest > farthest) return -1;
    }
    return nearest;
}

// Solves the quadratic with its leading coefficient dropped, which holds for a unit direction.
// From 10 units away straight at a ball of radius 4, b = -10, c = 84 and the discriminant is 16,
// giving 10 - 4 = 6. An origin inside the ball gives 0, a ball behind gives -1.
double raySphereDistance(Vec3 origin, Vec3 direction, Vec3 centre, double radius) {
    const Vec3 offset = origin - centre;
    const double b = dot(offset, direction);
    const double c = dot(offset, offset) - radius * radius;
    const double discriminant = b * b - c;
    if (discriminant < 0) return -1;
    const double t = -b - std::sqrt(discriminant);
    return t >= 0 ? t : (-b + std::sqrt(discriminant) >= 0 ? 0 : -1);
}

// The angle between a direction and the nearest direction into a ball seen from origin:
// negative inside the ball's silhouette.
double angleOutsideBall(Vec3 origin, Vec3 direction, Vec3 centre, double radius) {
    const Vec3 toCentre = centre - origin;
    const double distance = length(toCentre);
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. With the
    // origin inside the ball the ratio is capped at 1, a half-angle of 90 degrees. For radius 4 at
    // distance 50 the half-angle is about 4.6 degrees, so a direction 10 degrees off the centre
    // gives 5.4.
    const double angleToCentre =
        std::acos(std::clamp(dot(direction, toCentre) / distance, -1.0, 1.0));
    return angleToCentre - std::asin(std::min(1.0, radius / distance));
}

// The spot as the light sees it, in units of the ellipse of half-axes 384 and 379 in a frame
// of half-size 512 x 384: under 1 inside the ellipse; 1e30 outside the light's view.
double spotRadiusOf(Vec3 point, Vec3 light) {
    double ndcX = 0;
    double ndcY = 0;
    const bool inView = viewCoordinates(light, kLightTarget, point, kAspect, &ndcX, &ndcY) &&
                        std::fabs(ndcX) <= 1 && std::fabs(ndcY) <= 1;
    return inView ? std::hypot(ndcX * 512 / 384, ndcY * 384 / 379) : 1e30;
}

// Whether a point of the spot ring's frame (x from -512 to 512, y from -384 to 384) lies
// inside the spot's polygon, whose 32 corners lie on that ellipse. Scaled to a circle, the
// polygon is a regular one inscribed in it, holding the circle cos(pi / 32) as wide: only
// between the two are its edges needed.
bool insideSpotPolygon(double x, double y) {
    const double radius = std::hypot(x / 384, y / 379);
    if (radius > 1) return false;
    if (radius < std::cos(kPi / 32)) return true;
    struct Corner {
        double x, y;
    };
    static const std::vector<Corner> corners = [] {
        std::vector<Corner> made;
        // Corner 32 repeats corner 0, so that the last edge closes the polygon without wrapping
        // the index.
        for (int corner = 0; corner <= 32; ++corner) {
            made.push_back({384 * std::cos(corner * kPi / 16), 379 * std::sin(corner * kPi / 16)});
        }
        return made;
    }();
    for (int edge = 0; edge < 32; ++edge) {
        const Corner& a = corners[edge];
        const Corner& b = corners[edge + 1];
        // The corners run counterclockwise, so an inside point is to the left of every edge; a
        // negative cross product puts it to the right of this one.
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0) return false;
    }
    return true;
}

bool rayHitsObject(Vec3 origin, Vec3 direction, double maxDistance) {
    for (const Cube& cube : kCubes) {
        const double t = rayBoxDistance(origin, direction, cube.centre, cube.halfEdge);
        if (t >= 0 && t < maxDistance) return true;
    }
    const double t = raySphereDistance(origin, direction, kSphereCentre, kSphereRadius);
    return t >= 0 && t < maxDistance;
}

}  // namespace

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vec3 a) { return std::sqrt(dot(a, a)); }
Vec3 normalized(Vec3 a) { return (1.0 / length(a)) * a; }

// The light circles the y axis at radius 50 and height 15, one turn taking 2 pi x 2000 ms, about
// 12.6 seconds. At 0 it stands at (50, 15, 0).
Vec3 lightPositionAt(int elapsedMilliseconds) {
    const double angle = elapsedMilliseconds / 2000.0;
    return {50 * std::cos(angle), 15, 50 * std::sin(angle)};
}

bool windowPixelOf(Vec3 world, double* pixelX, double* pixelY) {
    return windowPixelOf(world, kWindowWidth, kWindowHeight, pixelX, pixelY);
}

bool windowPixelOf(Vec3 world, int windowWidth, int windowHeight, double* pixelX, double* pixelY) {
    double ndcX = 0;
    double ndcY = 0;
    const double aspect = static_cast<double>(windowWidth) / windowHeight;
    if (!viewCoordinates(kCameraEye, kCameraTarget, world, aspect, &ndcX, &ndcY)) return false;
    *pixelX = (ndcX + 1) / 2 * windowWidth;
    *pixelY = (ndcY + 1) / 2 * windowHeight;
    // For a point outside the window the coordinates are still written, though the result is
    // false; for one behind the near plane nothing is written.
    return *pixelX >= 0 && *pixelX < windowWidth && *pixelY >= 0 && *pixelY < windowHeight;
}

bool windowPointOf(Vec3 world, double* pixelX, double* pixelY) {
    double ndcX = 0;
    double ndcY = 0;
    if (!viewCoordinates(kCameraEye, kCameraTarget, world, kAspect, &ndcX, &ndcY)) return false;
    *pixelX = (ndcX + 1) / 2 * kWindowWidth;
    *pixelY = (ndcY + 1) / 2 * kWindowHeight;
    return true;
}

std::vector<Segment> spotConeSegments(int elapsedMilliseconds) {
    const LightView view = lightViewAt(elapsedMilliseconds);
    // The light looks straight at the target, so this is the distance to it, and the cone's far
    // outline lies in the plane through the target square to the axis.
    const double depth = dot(kLightTarget - view.position, view.forward);
    const double halfHeight = std::tan(kFieldOfViewY / 2);
    std::vector<Vec3> corners;
    for (int k = 0; k < 32; ++k) {
        const double angle = k * kPi / 16;
        const double ndcX = std::cos(angle) * 384 / 512;
        const double ndcY = std::sin(angle) * 379 / 384;
        corners.push_back(view.position +
                          depth * (view.forward + (ndcX * halfHeight * kAspect) * view.right +
                                   (ndcY * halfHeight) * view.up));
    }
    // The result holds 41 segments: the axis, 8 lines from the light to every fourth corner, and
    // the 32 sides of the outline.
    std::vector<Segment> segments = {{view.position, kLightTarget}};
    for (int k = 0; k < 32; ++k) {
        if (k % 4 == 0) segments.push_back({view.position, corners[k]});
        segments.push_back({corners[k], corners[(k + 1) % 32]});
    }
    return segments;
}

Vec3 cameraRayThrough(int pixelX, int pixelY) {
    return cameraRayThrough(pixelX, pixelY, kWindowWidth, kWindowHeight);
}

Vec3 cameraRayThrough(int pixelX, int pixelY, int windowWidth, int windowHeight) {
    static const ViewBasis basis = viewBasis(kCameraEye, kCameraTarget);
    const double aspect = static_cast<double>(windowWidth) / windowHeight;
    const double halfHeight = halfHeightTangent(aspect);
    const double ndcX = 2.0 * (pixelX + 0.5) / windowWidth - 1;
    const double ndcY = 2.0 * (pixelY + 0.5) / windowHeight - 1;
    return normalized(basis.forward + (ndcX * halfHeight * aspect) * basis.right +
                      (ndcY * halfHeight) * basis.up);
}

// objectMargin grows the cubes and the sphere, so a ray that passes close to an object is reported
// as hitting it; a ground result then means the ray is clear by that margin. hitPoint lies on the
// grown shape and is not written when nothing is met.
FirstHit firstHitFrom(Vec3 origin, Vec3 direction, double objectMargin, Vec3* hitPoint) {
    double nearestObject = 1e30;
    for (const Cube& cube : kCubes) {
        const double t =
            rayBoxDistance(origin, direction, cube.centre, cube.halfEdge + objectMargin);
        if (t >= 0) nearestObject = std::min(nearestObject, t);
    }
    const double sphereT =
        raySphereDistance(origin, direction, kSphereCentre, kSphereRadius + objectMargin);
    if (sphereT >= 0) nearestObject = std::min(nearestObject, sphereT);

    double groundT = -1;
    if (direction.y < 0) {
        groundT = (kGroundHeight - origin.y) / direction.y;
        const Vec3 onPlane = origin + groundT * direction;
        if (onPlane.x < -45 || onPlane.x > 55 || onPlane.z < -45 || onPlane.z > 55) groundT = -1;
    }
    if (nearestObject < 1e30 && (groundT < 0 || nearestObject < groundT)) {
        *hitPoint = origin + nearestObject * direction;
        return FirstHit::object;
    }
    if (groundT < 0) return FirstHit::nothing;
    *hitPoint = origin + groundT * direction;
    return FirstHit::ground;
}

FirstHit firstHitAlong(Vec3 direction, double objectMargin, Vec3* hitPoint) {
    return firstHitFrom(kCameraEye, direction, objectMargin, hitPoint);
}

// Texel coordinates are continuous, so the centre of texel i is at i + 0.5; 256 across a map 512
// wide gives ndcX = 0, the light's axis.
Vec3 lightRayThrough(double texelX, double texelY, int elapsedMilliseconds) {
    const ViewBasis basis = viewBasis(lightPositionAt(elapsedMilliseconds), kLightTarget);
    const double halfHeight = std::tan(kFieldOfViewY / 2);
    const double ndcX = 2.0 * texelX / kShadowMapWidth - 1;
    const double ndcY = 2.0 * texelY / kShadowMapHeight - 1;
    return normalized(basis.forward + (ndcX * halfHeight * kAspect) * basis.right +
                      (ndcY * halfHeight) * basis.up);
}

Vec3 lightRayThrough(double texelX, double texelY, const LightView& view) {
    const double halfHeight = std::tan(kFieldOfViewY / 2);
    const double ndcX = 2.0 * texelX / kShadowMapWidth - 1;
    const double ndcY = 2.0 * texelY / kShadowMapHeight - 1;
    return normalized(view.forward + (ndcX * halfHeight * kAspect) * view.right +
                      (ndcY * halfHeight) * view.up);
}

// This is the depth along the light's axis, not the distance to the light, so points in a plane
// square to the axis share one depth.
double lightDepthOf(Vec3 world, int elapsedMilliseconds) {
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    return dot(world - light, viewBasis(light, kLightTarget).forward);
}

double spotRadiusAt(double texelX, double texelY) {
    const double x = (2.0 * texelX / kShadowMapWidth - 1) * 512;
    const double y = (2.0 * texelY / kShadowMapHeight - 1) * 384;
    return std::hypot(x / 384, y / 379);
}

// Starts from unsure and changes that only when a whole cone of coneDegrees about the light ray
// agrees. Far outside the spot it returns at once, with the occluder fields at their starting
// values; near the spot's edge those are filled in but the verdict stays unsure.
GroundLighting groundLightingAt(Vec3 groundPoint, int elapsedMilliseconds, double coneDegrees) {
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    const double cone = coneDegrees * kPi / 180.0;
    GroundLighting result{Lighting::unsure, 0, 1e30, false, 1e30, 1e30};

    // The spot, as the light sees it: the 32-sided polygon inscribed in the ellipse of
    // half-axes 384 and 379 in a frame of half-size 512 x 384. A cone's worth of margin on
    // either side of its boundary is left unsure.
    const double spotRadius = spotRadiusOf(groundPoint, light);
    // The cone's angle in units of the spot's half-angle (22.5 degrees).
    const double coneInSpot = cone / (22.5 * kPi / 180.0);
    const double inscribed = std::cos(kPi / 32);
    // For a cone of 2 degrees coneInSpot is 0.089: beyond 1.089 the point is dark, and from 0.995
    // - 0.089 = 0.906 up to there it is unsure.
    if (spotRadius > 1 + coneInSpot) {
        result.lighting = Lighting::dark;
        result.outsideSpot = true;
        return result;
    }
    const bool nearSpotEdge = spotRadius > inscribed - coneInSpot;

    // The objects between the point and the light, each judged by a ball seen from the
    // light: the sphere itself, and for a cube the ball inside it (for darkness) or around
    // it (for light).
    const Vec3 toLight = normalized(light - groundPoint);
    const Vec3 fromLight = -1.0 * toLight;
    const double distanceToLight = length(light - groundPoint);
    double smallestClearance = 1e30;
    bool coneInsideObject = false;
    // Returns the clearance from the outer ball; objects beyond the point do not count.
    auto judgeBalls = [&](Vec3 centre, double innerRadius, double outerRadius) {
        const double along = dot(centre - light, fromLight);
        double clearance = 1e30;
        // An outer ball that begins beyond the point can't stand between it and the light, so it
        // is left out of the clearance and 1e30 is returned.
        if (along - outerRadius < distanceToLight) {
            clearance = angleOutsideBall(light, fromLight, centre, outerRadius);
            smallestClearance = std::min(smallestClearance, clearance);
        }
        // Darkness asks for more: the inner ball must lie wholly before the point, and the ray
        // must run deeper than the cone's angle inside its silhouette, so that the whole cone is
        // stopped.
        if (along + innerRadius < distanceToLight &&
            angleOutsideBall(light, fromLight, centre, innerRadius) < -cone) {
            coneInsideObject = true;
        }
        return clearance;
    };
    for (const Cube& cube : kCubes) {
        const double t = rayBoxDistance(groundPoint, toLight, cube.centre, cube.halfEdge);
        if (t >= 0 && t < distanceToLight) {
            ++result.occluders;
            result.nearestOccluderDistance = std::min(result.nearestOccluderDistance, t);
        }
        judgeBalls(cube.centre, cube.halfEdge, cube.halfEdge * std::sqrt(3.0));
    }
    // This must come before the sphere is judged, while smallestClearance holds the cubes' values
    // alone. With no cube in question it is a huge number, not an angle.
    result.cubeClearanceDegrees = smallestClearance * 180 / kPi;
    const double sphereT = raySphereDistance(groundPoint, toLight, kSphereCentre, kSphereRadius);
    if (sphereT >= 0 && sphereT < distanceToLight) {
        ++result.occluders;
        result.nearestOccluderDistance = std::min(result.nearestOccluderDistance, sphereT);
    }
    result.sphereClearanceDegrees =
        judgeBalls(kSphereCentre, kSphereRadius, kSphereRadius) * 180 / kPi;
    if (nearSpotEdge) return result;

    if (coneInsideObject) {
        result.lighting = Lighting::dark;
    } else if (smallestClearance > cone) {
        result.lighting = Lighting::lit;
    }
    return result;
}

double groundCosineToLight(Vec3 groundPoint, int elapsedMilliseconds) {
    return normalized(lightPositionAt(elapsedMilliseconds) - groundPoint).y;
}

bool shadowMapTexelOf(Vec3 world, int elapsedMilliseconds, double* texelX, double* texelY) {
    double ndcX = 0;
    double ndcY = 0;
    if (!viewCoordinates(lightPositionAt(elapsedMilliseconds), kLightTarget, world, kAspect, &ndcX,
                         &ndcY)) {
        return false;
    }
    *texelX = (ndcX + 1) / 2 * kShadowMapWidth;
    *texelY = (ndcY + 1) / 2 * kShadowMapHeight;
    return true;
}

LightView lightViewAt(int elapsedMilliseconds) {
    const Vec3 position = lightPositionAt(elapsedMilliseconds);
    const ViewBasis basis = viewBasis(position, kLightTarget);
    return {position, basis.forward, basis.right, basis.up};
}

bool lightStoppedAtTexel(double texelX, double texelY, const LightView& view) {
    if (texelX < kMapEdgeTexels || texelX > kShadowMapWidth - kMapEdgeTexels ||
        texelY < kMapEdgeTexels || texelY > kShadowMapHeight - kMapEdgeTexels) {
        return true;
    }
    const double ndcX = 2 * texelX / kShadowMapWidth - 1;
    const double ndcY = 2 * texelY / kShadowMapHeight - 1;
    if (!insideSpotPolygon(ndcX * 512, ndcY * 384)) return true;

    const double halfHeight = std::tan(kFieldOfViewY / 2);
    const Vec3 direction = normalized(view.forward + (ndcX * halfHeight * kAspect) * view.right +
                                      (ndcY * halfHeight) * view.up);
    // Objects past the ground's plane don't stop this ray before it lands; an upward ray never
    // meets the plane and so has no such limit.
    const double groundT = direction.y < 0 ? (kGroundHeight - view.position.y) / direction.y : 1e30;
    return rayHitsObject(view.position, direction, groundT);
}

bool spotRingCovers(double texelX, double texelY) {
    return !insideSpotPolygon((2 * texelX / kShadowMapWidth - 1) * 512,
                              (2 * texelY / kShadowMapHeight - 1) * 384);
}

bool lightStoppedAtTexel(double texelX, double texelY, int elapsedMilliseconds) {
    return lightStoppedAtTexel(texelX, texelY, lightViewAt(elapsedMilliseconds));
}

Vec3 objectNormalAt(Vec3 surfacePoint) {
    Vec3 normal = normalized(surfacePoint - kSphereCentre);
    // Takes the body whose surface is nearest to the point, starting with the sphere; a cube takes
    // over only if strictly nearer. (0, 10, -16) is 2 above the upper cube's centre, so outside is
    // 0 and the normal is (0, 1, 0).
    double nearest = std::fabs(length(surfacePoint - kSphereCentre) - kSphereRadius);
    for (const Cube& cube : kCubes) {
        const Vec3 offset = surfacePoint - cube.centre;
        const double o[3] = {offset.x, offset.y, offset.z};
        const double outside =
            std::max({std::fabs(o[0]), std::fabs(o[1]), std::fabs(o[2])}) - cube.halfEdge;
        if (std::fabs(outside) >= nearest) continue;
        nearest = std::fabs(outside);
        int axis = 0;
        for (int a = 1; a < 3; ++a) {
            if (std::fabs(o[a]) > std::fabs(o[axis])) axis = a;
        }
        double n[3] = {0, 0, 0};
        n[axis] = o[axis] > 0 ? 1 : -1;
        normal = {n[0], n[1], n[2]};
    }
    return normal;
}

bool lightReachesSurface(Vec3 surfacePoint, int elapsedMilliseconds, double marginDegrees) {
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    const Vec3 toLight = normalized(light - surfacePoint);
    const Vec3 normal = objectNormalAt(surfacePoint);
    if (dot(normal, toLight) <= 0) return false;
    const double margin = marginDegrees / 22.5;
    // For a margin of 2.25 degrees the limit is 0.995 - 0.1 = 0.895 of the spot's radius. A point
    // outside the light's view has radius 1e30 and fails here.
    if (spotRadiusOf(surfacePoint, light) > std::cos(kPi / 32) - margin) return false;
    // The start is lifted off the surface, because a ray from the surface itself would hit its own
    // body at distance 0.
    const Vec3 start = surfacePoint + 1e-3 * normal;
    return !rayHitsObject(start, toLight, length(light - start));
}

namespace {

// A cube face's outward normal along one axis.
Vec3 axisVector(int axis, double sign) {
    double n[3] = {0, 0, 0};
    n[axis] = sign;
    return {n[0], n[1], n[2]};
}

double component(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The distance from a point to the segment from a to b.
double distanceToSegment(Vec3 point, Vec3 a, Vec3 b) {
    const Vec3 along = b - a;
    const double t = std::clamp(dot(point - a, along) / dot(along, along), 0.0, 1.0);
    return length(point - (a + t * along));
}

// The distance from a point to the outline of the square [x0, x1] x [z0, z1] at height y.
double distanceToSquareOutline(Vec3 point, double x0, double x1, double z0, double z1, double y) {
    return std::min({distanceToSegment(point, {x0, y, z0}, {x1, y, z0}),
                     distanceToSegment(point, {x1, y, z0}, {x1, y, z1}),
                     distanceToSegment(point, {x1, y, z1}, {x0, y, z1}),
                     distanceToSegment(point, {x0, y, z1}, {x0, y, z0})});
}

}  // namespace

bool rayMeetsSurface(Vec3 origin, Vec3 direction, int surface, Vec3* point) {
    if (surface == kSphereSurface) {
        const Vec3 offset = origin - kSphereCentre;
        const double b = dot(offset, direction);
        const double c = dot(offset, offset) - kSphereRadius * kSphereRadius;
        if (b * b - c < 0) return false;
        const double t = -b - std::sqrt(b * b - c);
        if (t < 0) return false;
        *point = origin + t * direction;
        return true;
    }
    Vec3 centre{5, kGroundHeight, 5};
    double half = 50;
    int axis = 1;
    double sign = 1;
    // Surfaces 1 to 18 are cube faces, six to a cube, paired by axis with the negative side first.
    // Surface 10 gives 9 / 6 = 1, the second cube; 9 % 6 / 2 = 1, the y axis; and an odd 9, the
    // positive side: its top, centred at (-4, 6, -16).
    if (surface > 0) {
        const Cube& cube = kCubes[(surface - 1) / 6];
        axis = (surface - 1) % 6 / 2;
        sign = (surface - 1) % 2 == 1 ? 1.0 : -1.0;
        half = cube.halfEdge;
        centre = cube.centre + (sign * half) * axisVector(axis, 1);
    }
    const double facing = sign * component(direction, axis);
    // Faces are met from their outer side alone; this also rules out a division by zero for a ray
    // parallel to the face.
    if (facing >= 0) return false;
    const double t =
        (component(centre, axis) - component(origin, axis)) / component(direction, axis);
    if (t < 0) return false;
    const Vec3 hit = origin + t * direction;
    for (int other = 0; other < 3; ++other) {
        if (other != axis && std::fabs(component(hit - centre, other)) > half) return false;
    }
    *point = hit;
    return true;
}

bool firstSurfaceAlong(Vec3 origin, Vec3 direction, SurfacePoint* seen) {
    double nearest = 1e30;
    // Every surface is tried and the nearest kept; at equal distances the lower number stays. The
    // loop relies on kSphereSurface being the highest number.
    for (int surface = 0; surface <= kSphereSurface; ++surface) {
        Vec3 hit{};
        if (!rayMeetsSurface(origin, direction, surface, &hit)) continue;
        const double t = length(hit - origin);
        if (t >= nearest) continue;
        nearest = t;
        seen->surface = surface;
        seen->point = hit;
        if (surface == kSphereSurface) {
            seen->normal = normalized(hit - kSphereCentre);
        } else if (surface == 0) {
            seen->normal = {0, 1, 0};
        } else {
            seen->normal = axisVector((surface - 1) % 6 / 2, (surface - 1) % 2 == 1 ? 1.0 : -1.0);
        }
    }
    return nearest < 1e30;
}

bool coveredByAnObject(Vec3 point) {
    constexpr double kInside = 1e-6;
    if (point.y < kGroundHeight - kInside) return true;
    for (const Cube& cube : kCubes) {
        const Vec3 o = point - cube.centre;
        if (std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)}) < cube.halfEdge - kInside)
            return true;
    }
    return length(point - kSphereCentre) < kSphereRadius - kInside;
}

bool objectBetweenLightAnd(Vec3 point, Vec3 normal, Vec3 light) {
    const Vec3 start = point + 1e-4 * normal;
    return rayHitsObject(start, normalized(light - start), length(light - start));
}

double distanceToJunction(Vec3 point) {
    // Every junction lies within 6 units of the middle across and 18 along z, at most 6
    // units up: a point farther out is at least its excess away.
    const double outside =
        std::max({std::fabs(point.x) - 6, point.y - 6, -18 - point.z, point.z - std::sqrt(15.0)});
    // Far from the junctions this gives a lower bound, not the distance itself: x = 20 yields 14
    // or more.
    if (outside > 2) return outside;
    double nearest = 1e30;
    for (double side : {-2.0, 2.0}) {
        nearest = std::min(nearest, distanceToSegment(point, {side, 6, -18}, {side, 6, -14}));
    }
    for (double x : {-4.0, 4.0}) {
        nearest = std::min(nearest,
                           distanceToSquareOutline(point, x - 2, x + 2, -18, -14, kGroundHeight));
    }
    const double rim =
        std::sqrt(kSphereRadius * kSphereRadius -
                  (kSphereCentre.y - kGroundHeight) * (kSphereCentre.y - kGroundHeight));
    // The sphere meets the ground in a circle of radius rim. The distance to it combines how far
    // the point is off that radius with its height over the ground.
    const double across = std::hypot(point.x - kSphereCentre.x, point.z - kSphereCentre.z);
    return std::min(nearest, std::hypot(across - rim, point.y - kGroundHeight));
}

bool surfaceSeenAtPixel(int pixelX, int pixelY, SurfacePoint* seen) {
    return firstSurfaceAlong(kCameraEye, cameraRayThrough(pixelX, pixelY), seen);
}

bool coveringSurfaceAlong(Vec3 origin, Vec3 direction, Vec3 point, SurfacePoint* cover) {
    constexpr double kInside = 1e-6;
    double nearest = -1;
    auto take = [&](double t, int surface) {
        // Of the bodies that hold the point, the one the ray enters last wins. nearest starts at
        // -1 so that an entry at 0 still counts.
        if (t < 0 || t <= nearest) return;
        nearest = t;
        cover->surface = surface;
        cover->point = origin + t * direction;
    };
    if (point.y < kGroundHeight - kInside && direction.y < 0) {
        take((kGroundHeight - origin.y) / direction.y, 0);
    }
    for (const Cube& cube : kCubes) {
        const Vec3 o = point - cube.centre;
        if (std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)}) >= cube.halfEdge - kInside)
            continue;
        // Surface 1 marks a cube here, whichever cube or face was entered; the normal comes from
        // objectNormalAt instead.
        take(rayBoxDistance(origin, direction, cube.centre, cube.halfEdge), 1);
    }
    if (length(point - kSphereCentre) < kSphereRadius - kInside) {
        take(raySphereDistance(origin, direction, kSphereCentre, kSphereRadius), kSphereSurface);
    }
    if (nearest < 0) return false;
    cover->normal = cover->surface == 0 ? Vec3{0, 1, 0} : objectNormalAt(cover->point);
    return true;
}

bool objectWithin(Vec3 origin, Vec3 direction, double distance) {
    return rayHitsObject(origin, direction, distance);
}
