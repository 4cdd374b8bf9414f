#version 120

// Writes the first two moments of the light's depth, and an exponential of the depth over
// the scene's own range in the third channel.

varying float lightDepth;

const float kFarPlane = 500.0;

// The range the exponential spans, in world units along the light's line of sight: inside the
// spot nothing lies nearer to the light than some 18.6 units, and no ground farther than
// some 125.3, at any point of its circle. Depths outside are clamped to the range's ends.
const float kWarpNear = 16.0;
const float kWarpFar = 128.0;
// The exponential's strength, in powers of two over the range: it stores 2^(k (d - 1)) for d
// from 0 to 1 across the range, so the far end and beyond keep the cleared white, 1, and
// the near end 2^-100, a normal float some 2^26 above the smallest one, which leaves room
// for the blur's and the lookups' weights without reaching a denormal.
const float kWarpPowers = 100.0;

void main()
{
    float depth = lightDepth;

    // One texel of a sloped surface covers a spread of depths. Adding that spread's
    // variance, estimated from the screen-space derivatives, to the second moment keeps a
    // lit slope from shadowing itself.
    float dx = dFdx(depth);
    float dy = dFdy(depth);
    float secondMoment = depth * depth + 0.25 * (dx * dx + dy * dy);

    float warpDepth = clamp((depth * kFarPlane - kWarpNear) / (kWarpFar - kWarpNear), 0.0, 1.0);
    float warped = exp2(kWarpPowers * (warpDepth - 1.0));

    gl_FragColor = vec4(depth, secondMoment, warped, 1.0);
}
