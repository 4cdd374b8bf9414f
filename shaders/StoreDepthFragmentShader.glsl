#version 120

// Writes the first two moments of the light's depth, and in the third channel an exponential
// of the depth over the scene's own range (the technique guide's "Light bleeding").

varying float lightDepth;

// The light's far plane, and the range and strength of the exponential, 2^(k (u - 1)) for u
// from 0 to 1 across the range: it stores the far plane as 1, every depth of the scene below
// 2^-17, and nothing below the normal 2^-114. Constants to the demo; the tools load the lines
// marked "live" as uniforms of the same values, which they set.
const float lightFarPlane = 500.0;  // live
const float warpNear = 16.0;        // live
const float warpFar = 144.0;        // live
const float warpPowers = 114.0;     // live

void main()
{
    float depth = lightDepth;

    // A texel of a sloped surface spans a spread of depths: its variance, from the depth's
    // screen-space derivatives, keeps a lit slope from shadowing itself.
    float dx = dFdx(depth);
    float dy = dFdy(depth);
    float secondMoment = depth * depth + 0.25 * (dx * dx + dy * dy);

    float warpDepth = clamp((depth * lightFarPlane - warpNear) / (warpFar - warpNear), 0.0, 1.0);
    float warped = exp2(warpPowers * (warpDepth - 1.0));

    gl_FragColor = vec4(depth, secondMoment, warped, 1.0);
}
