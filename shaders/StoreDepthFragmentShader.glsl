#version 120

// Writes the first two moments of the light's depth, and an exponential of the depth over
// the scene's own range in the third channel.

varying float lightDepth;

const float kFarPlane = 500.0;

// The range the exponential spans, in world units along the light's line of sight: inside the
// spot nothing lies nearer to the light than some 18.6 units, and no ground farther than
// some 124, at any point of its circle. Depths outside, the spot ring's and the far plane's,
// are clamped to the range's ends. The far end lies 20 units behind the farthest ground, so
// that every depth of the scene stores below 2^-17 and the far plane, 1, stands out: the
// lighting pass reads the far plane's share of a filtered region from this channel.
const float kWarpNear = 16.0;
const float kWarpFar = 144.0;
// The exponential's strength k, in powers of two over the range: it stores 2^(k (u - 1)) for
// u from 0 to 1 across the range, so the far end and beyond store the cleared white, 1, and
// the near end 2^-114, a normal float 2^12 above the smallest normal one. The mipmaps, the
// blur and the bilinear lookups only average, so nothing they make falls below 2^-114 or
// relies on a denormal; the lighting pass's 2^(k (1 - u)) stays at most 2^114, and its
// product with an average of at most 1 far from overflow. Over the range's 128 units k
// gives 0.89 powers of two a unit: an occluder 4 units in front of a point leaves under a
// tenth of the light.
const float kWarpPowers = 114.0;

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
