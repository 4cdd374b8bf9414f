#pragma once

// The scene's geometry recomputed independently of the renderer, for choosing probe points:
// where a world point appears in the window, which ground point a pixel shows, and whether
// the light reaches a ground point.

#include <vector>

struct Vec3 {
    double x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(double s, Vec3 a);
double dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
double length(Vec3 a);
Vec3 normalized(Vec3 a);

constexpr double kGroundHeight = 2.0;

// The light circles the vertical axis on a radius of 50 at height 15, one radian every two
// seconds, starting at (50, 15, 0).
Vec3 lightPositionAt(int elapsedMilliseconds);

// The window pixel (x from the left, y from the bottom, as glReadPixels counts) where the
// camera sees a world point; false if the point is behind the camera or outside the window.
bool windowPixelOf(Vec3 world, double* pixelX, double* pixelY);

// The same point's place in the window's plane, inside the window or not; false only behind
// the camera's near plane.
bool windowPointOf(Vec3 world, double* pixelX, double* pixelY);

// The spot's cone as lines from the light at that time: the axis to the light's target, the
// edges from the light through the corners of the spot's 32-sided polygon (half-axes 384 and
// 379 in the 1024 x 768 screen frame of the light's view) out to the target's depth, and the
// polygon there joining their ends.
struct Segment {
    Vec3 from, to;
};
std::vector<Segment> spotConeSegments(int elapsedMilliseconds);

// The camera's ray through the centre of window pixel (x, y).
Vec3 cameraRayThrough(int pixelX, int pixelY);

// The same in a window of another size, whose viewport fills it at the window's own aspect:
// with the demo's vertical field of view where the window is at least 4:3 wide, and with the
// demo's horizontal one where it is narrower, so that nothing the demo shows is cut off.
Vec3 cameraRayThrough(int pixelX, int pixelY, int windowWidth, int windowHeight);
bool windowPixelOf(Vec3 world, int windowWidth, int windowHeight, double* pixelX, double* pixelY);

// Where the camera ray from the eye along direction first meets an object (a cube or the
// sphere, each grown by margin) or the ground square; kinds tell which.
enum class FirstHit { nothing, ground, object };
FirstHit firstHitAlong(Vec3 direction, double objectMargin, Vec3* hitPoint);
FirstHit firstHitFrom(Vec3 origin, Vec3 direction, double objectMargin, Vec3* hitPoint);

// The shadow map's view: the light at that time looking at its target with the shared
// perspective, over 512 x 384 texels counted like window pixels. The ray from the light
// through the map point (texelX, texelY), where a texel's centre is at + 0.5; a world
// point's depth along the light's line of sight; and a map point's distance from the centre
// in units of the spot's ellipse (half-axes 384 and 379 in the 1024 x 768 screen frame).
Vec3 lightRayThrough(double texelX, double texelY, int elapsedMilliseconds);
double lightDepthOf(Vec3 world, int elapsedMilliseconds);
double spotRadiusAt(double texelX, double texelY);

// How much of the light a ground point should get, judged from the scene alone with a cone
// of coneDegrees around the ray to the light standing for the shadow map's filter footprint:
// lit when the cone misses every object and the point lies well inside the spot; dark when
// the cone lies wholly inside an object, or the point lies well outside the spot or outside
// the light's view; unsure otherwise. occluders counts the objects the ray itself crosses.
enum class Lighting { lit, dark, unsure };
struct GroundLighting {
    Lighting lighting;
    int occluders;
    double nearestOccluderDistance;  // from the point along the ray, for the far shadows
    bool outsideSpot;
    double sphereClearanceDegrees;  // angle from the sphere's silhouette, as the light sees it
    double cubeClearanceDegrees;    // the same for the balls around the cubes
};
GroundLighting groundLightingAt(Vec3 groundPoint, int elapsedMilliseconds, double coneDegrees);

// The cosine between the ground's normal and the direction to the light.
double groundCosineToLight(Vec3 groundPoint, int elapsedMilliseconds);

// Where the light sees a world point in the 512 x 384 shadow map, in texels from the map's
// lower-left corner; false behind the light.
bool shadowMapTexelOf(Vec3 world, int elapsedMilliseconds, double* texelX, double* texelY);

// Whether the light's ray through a point of the shadow map (in texels) is stopped before it
// reaches the ground: by a cube or the sphere, by the spot ring outside the spot's 32-sided
// polygon, or by the margin of three texels along the map's edges that the lighting pass
// keeps dark.
bool lightStoppedAtTexel(double texelX, double texelY, int elapsedMilliseconds);
// The same for many points of one moment's map, with the light's place and view worked out
// once.
struct LightView {
    Vec3 position, forward, right, up;
};
LightView lightViewAt(int elapsedMilliseconds);
Vec3 lightRayThrough(double texelX, double texelY, const LightView& view);
bool lightStoppedAtTexel(double texelX, double texelY, const LightView& view);

// Whether the spot ring covers a map point (in texels): outside the spot's 32-sided polygon.
bool spotRingCovers(double texelX, double texelY);

// The outward normal of the cube or sphere surface nearest to a point on it.
Vec3 objectNormalAt(Vec3 surfacePoint);

// Whether the light reaches a point on an object's surface: the point faces the light, no
// object stands between them, and the point lies inside the spot by more than marginDegrees
// as the light sees it.
bool lightReachesSurface(Vec3 surfacePoint, int elapsedMilliseconds, double marginDegrees);

// The scene's surfaces one by one: 0 the ground, 1 + 6 c + f face f of cube c (f: 2 × axis,
// + 1 on the positive side), kSphereSurface the sphere.
constexpr int kSphereSurface = 19;
struct SurfacePoint {
    int surface = -1;
    Vec3 point{}, normal{};
};

// The surface a ray meets first, and where; false if it meets none.
bool firstSurfaceAlong(Vec3 origin, Vec3 direction, SurfacePoint* seen);
// The same for the camera's ray through the centre of a window pixel.
bool surfaceSeenAtPixel(int pixelX, int pixelY, SurfacePoint* seen);

// Where a ray meets one surface from its outer side: a cube's face within its square, the
// ground within its square, the sphere's near side; false if it does not.
bool rayMeetsSurface(Vec3 origin, Vec3 direction, int surface, Vec3* point);

// Whether a point lies inside a cube or the sphere, or below the ground (where a resting
// object covers a surface); a point on a surface itself is outside.
bool coveredByAnObject(Vec3 point);
// Where a ray from origin through a covered point enters what covers it, the surface the ray
// meets in its place; false if nothing covers the point. The surface is 0 for the ground and
// 1 for any cube face.
bool coveringSurfaceAlong(Vec3 origin, Vec3 direction, Vec3 point, SurfacePoint* cover);

// Whether a ray meets a cube or the sphere within a distance of its origin.
bool objectWithin(Vec3 origin, Vec3 direction, double distance);

// Whether an object stands between a surface point and the light.
bool objectBetweenLightAnd(Vec3 point, Vec3 normal, Vec3 light);

// The distance from a point to the nearest line where two surfaces meet in a concave
// junction: the top cube's sides on the lower cubes' tops, the lower cubes' walls on the
// ground, and the sphere's rim on the ground.
double distanceToJunction(Vec3 point);
