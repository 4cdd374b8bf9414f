#version 120

// The ray-traced truth: how much of the light reaches the camera's point, by rays against the
// scene's own geometry, the ground square, the three cubes and the sphere, placed as
// src/scene/scene.cpp places them. Two truths:
//   filtered: what a perfect filtered shadow map gives: over the lookup's footprint, each map
//   texel weighted as the filter weighs it, the light's ray through the texel's centre passes
//   where the first surface it meets is no nearer the light than the receiver, the point's own
//   face extended as a plane;
//   area: the share of a disk light of radius lightRadius, facing the light's target, that the
//   point sees, from a spiral of samples over the disk.
// Outside the spot, as the ring makes it, a ray is stopped. Written as (truth, counted, seen, 1),
// or as a grey; counted is 0 where the point's face is turned from the light, and within a map
// texel of the sphere's silhouette, whose 40 x 40 facets the trace does not follow.

uniform vec3 lightPosition;
uniform vec3 eyePosition;
uniform vec3 lightAxis;          // towards the light's target
uniform mat4 mapFromWorld;       // the shadow unit's matrix: biased clip coordinates
uniform mat4 worldFromMap;
uniform vec2 mapTexels;
uniform float texelAngle;        // a map texel's angle at the light, in radians
uniform float kernelWeights[132];
uniform int footprintSide;       // texels along each axis; 1 is the texel under the point
uniform bool areaTruth;
uniform float lightRadius;
uniform int areaSamples;
uniform bool packedTerms;

varying vec3 worldPosition;

const float kNone = 1.0e30;
const float kGround = 2.0;
const vec2 kGroundLow = vec2(-45.0, -45.0);
const vec2 kGroundHigh = vec2(55.0, 55.0);
const float kCubeHalf = 2.0;
const vec3 kCube0 = vec3(0.0, 8.0, -16.0);
const vec3 kCube1 = vec3(-4.0, 4.0, -16.0);
const vec3 kCube2 = vec3(4.0, 4.0, -16.0);
const vec3 kSphere = vec3(0.0, 3.0, 0.0);
const float kSphereRadius = 4.0;
const float kEdgeTexels = 3.0;
// How far a surface may stand in front of the receiver and still pass: the facets' depth
// inside the round sphere, some 0.012 units, and the rounding of the traced distances.
const float kReceiverTolerance = 0.05;

// Where the ray o + t d enters the cube from outside, t > 0; kNone if it does not.
float cubeEntry(vec3 o, vec3 d, vec3 centre)
{
    vec3 inverse = 1.0 / d;
    vec3 t0 = (centre - kCubeHalf - o) * inverse;
    vec3 t1 = (centre + kCubeHalf - o) * inverse;
    vec3 near = min(t0, t1);
    vec3 far = max(t0, t1);
    float enter = max(max(near.x, near.y), near.z);
    float leave = min(min(far.x, far.y), far.z);
    return enter <= leave && enter > 1.0e-4 ? enter : kNone;
}

float sphereEntry(vec3 o, vec3 d)
{
    vec3 oc = o - kSphere;
    float a = dot(d, d);
    float b = dot(oc, d);
    float c = dot(oc, oc) - kSphereRadius * kSphereRadius;
    float disc = b * b - a * c;
    if (c <= 0.0 || disc < 0.0) return kNone;
    float t = (-b - sqrt(disc)) / a;
    return t > 1.0e-4 ? t : kNone;
}

float groundEntry(vec3 o, vec3 d)
{
    if (o.y <= kGround || d.y >= 0.0) return kNone;
    float t = (kGround - o.y) / d.y;
    vec2 at = o.xz + t * d.xz;
    bool inside = all(greaterThanEqual(at, kGroundLow)) && all(lessThanEqual(at, kGroundHigh));
    return inside ? t : kNone;
}

// The first surface along the ray, as a multiple of d; the sphere left out for a receiver on
// it, which, round, cannot shadow its own face turned to the light, and whose facets lie a
// little inside it.
float firstHit(vec3 o, vec3 d, bool withSphere)
{
    d += vec3(1.0e-9) * (vec3(1.0) - abs(sign(d)));
    float t = groundEntry(o, d);
    t = min(t, cubeEntry(o, d, kCube0));
    t = min(t, cubeEntry(o, d, kCube1));
    t = min(t, cubeEntry(o, d, kCube2));
    return withSphere ? min(t, sphereEntry(o, d)) : t;
}

bool onSphere(vec3 point)
{
    return abs(length(point - kSphere) - kSphereRadius) < kReceiverTolerance;
}

// Whether the spot lets the light through a map point: inside the ring's 32-sided polygon,
// whose corners lie on the ellipse of half-axes 384 and 379 of the 1024 x 768 screen frame.
bool insideSpot(vec2 mapPoint)
{
    vec2 q = (mapPoint * 2.0 - 1.0) * vec2(512.0, 384.0) / vec2(384.0, 379.0);
    const float kStep = 0.19634954;
    float angle = atan(q.y, q.x);
    float middle = (floor(angle / kStep) + 0.5) * kStep;
    return dot(q, vec2(cos(middle), sin(middle))) <= cos(0.5 * kStep);
}

vec3 mapPointOf(vec3 world)
{
    vec4 m = mapFromWorld * vec4(world, 1.0);
    return vec3(m.xy / m.w, m.w);
}

// The light's ray through a map point, unit length.
vec3 lightRayThrough(vec2 mapPoint)
{
    vec4 far = worldFromMap * vec4(mapPoint, 1.0, 1.0);
    return normalize(far.xyz / far.w - lightPosition);
}

float blurredWeight(int row, int offset)
{
    if (offset < -16 || offset > 16) return 0.0;
    return kernelWeights[row * 33 + offset + 16];
}

float axisWeight(int axis, float position, float k)
{
    if (footprintSide == 1) return k == floor(position) ? 1.0 : 0.0;
    float p = position - 0.5;
    float below = floor(p);
    float f = p - below;
    int parity = int(mod(below, 2.0));
    int offset = int(k - below);
    return (1.0 - f) * blurredWeight(2 * axis + parity, offset) +
           f * blurredWeight(2 * axis + 1 - parity, offset - 1);
}

// Whether the light's ray passes within a texel of the sphere's silhouette before the receiver.
bool nearSilhouette(vec3 d, float receiver)
{
    float along = dot(kSphere - lightPosition, d);
    float across = length(kSphere - lightPosition - along * d);
    return abs(across - kSphereRadius) < along * texelAngle &&
           along - kSphereRadius < receiver + kReceiverTolerance;
}

// The filtered truth and whether it counts.
vec2 filteredTruth(vec3 point, vec3 faceNormal, vec2 mapPoint)
{
    vec2 position = mapPoint * mapTexels;
    vec2 first = floor(position - 0.5 * float(footprintSide) + 0.5);
    float passed = 0.0;
    float weights = 0.0;
    bool counted = true;
    bool withSphere = !onSphere(point);
    for (int j = 0; j < footprintSide; ++j) {
        float ky = first.y + float(j);
        float wy = axisWeight(1, position.y, ky);
        if (wy == 0.0) continue;
        for (int i = 0; i < footprintSide; ++i) {
            float kx = first.x + float(i);
            float w = wy * axisWeight(0, position.x, kx);
            if (w == 0.0) continue;
            weights += w;
            vec2 texelPoint = (vec2(kx, ky) + 0.5) / mapTexels;
            if (!insideSpot(texelPoint)) continue;
            vec3 d = lightRayThrough(texelPoint);
            float facing = dot(d, faceNormal);
            if (facing >= -1.0e-6) continue;
            float receiver = dot(point - lightPosition, faceNormal) / facing;
            if (nearSilhouette(d, receiver)) counted = false;
            if (firstHit(lightPosition, d, withSphere) >= receiver - kReceiverTolerance) passed += w;
        }
    }
    return vec2(weights > 0.0 ? passed / weights : 0.0, counted ? 1.0 : 0.0);
}

// The area truth: the share of the disk's samples the point sees.
float areaTruthAt(vec3 point, vec3 faceNormal)
{
    vec3 side = normalize(cross(lightAxis, abs(lightAxis.y) < 0.9 ? vec3(0.0, 1.0, 0.0)
                                                                    : vec3(1.0, 0.0, 0.0)));
    vec3 up = cross(side, lightAxis);
    vec3 origin = point + 1.0e-3 * faceNormal;
    // A turn of the spiral per pixel, from the pixel alone, so every run draws the same bits.
    float turn = 6.2831853 * fract(dot(gl_FragCoord.xy, vec2(0.7548777, 0.5698403)));
    float seen = 0.0;
    bool withSphere = !onSphere(point);
    for (int s = 0; s < areaSamples; ++s) {
        float radius = lightRadius * sqrt((float(s) + 0.5) / float(areaSamples));
        float angle = float(s) * 2.3999632 + turn;
        vec3 onDisk = lightPosition + radius * (cos(angle) * side + sin(angle) * up);
        if (firstHit(origin, onDisk - origin, withSphere) >= 1.0) seen += 1.0;
    }
    return seen / float(areaSamples);
}

void main()
{
    vec3 faceNormal = normalize(cross(dFdx(worldPosition), dFdy(worldPosition)));
    vec3 toEye = eyePosition - worldPosition;
    if (dot(faceNormal, toEye) < 0.0) faceNormal = -faceNormal;
    vec3 mapPoint = mapPointOf(worldPosition);
    vec2 margin = kEdgeTexels / mapTexels;
    bool inMap = all(greaterThanEqual(mapPoint.xy, margin)) &&
                 all(lessThanEqual(mapPoint.xy, 1.0 - margin)) && mapPoint.z > 0.0;
    bool facing = dot(faceNormal, lightPosition - worldPosition) > 0.0;
    vec2 truth = vec2(0.0, facing ? 1.0 : 0.0);
    if (inMap && facing) {
        if (areaTruth) {
            truth.x = insideSpot(mapPoint.xy) ? areaTruthAt(worldPosition, faceNormal) : 0.0;
        } else {
            truth = filteredTruth(worldPosition, faceNormal, mapPoint.xy);
        }
    }
    gl_FragColor = packedTerms ? vec4(truth, 1.0, 1.0) : vec4(vec3(truth.x), 1.0);
}
