
// evsm: the exponential variance shadow map (Lauritzen and McCool 2008): Chebyshev's bound on
// the blurred moments of two warps of the depth, exp(P (u - 1)) rising and exp(N (1 - u))
// falling, the smaller of the two bounds taken.

uniform float positiveExponent;
uniform float negativeExponent;

// About 0.1 world units of spread, in the warp's own units at the receiver: what absorbs the
// rounding on flat lit ground, as the demo's kMinVariance does.
float spreadFloor(float exponent, float warped)
{
    float spread = exponent * warped * 0.1 / (warpFar - warpNear);
    return spread * spread;
}

// The bound on the share of the warped depths at or beyond warped (a rising warp) or at or
// before it (a falling one).
float chebyshevShare(vec2 moments, float warped, float floorVariance, bool rising)
{
    float distance = rising ? warped - moments.x : moments.x - warped;
    if (distance <= 0.0) return 1.0;
    float variance = max(moments.y - moments.x * moments.x, floorVariance);
    return variance / (variance + distance * distance);
}

float techniqueVisibility(vec2 mapCoord, float depth, vec2 depthSlope)
{
    vec4 moments = texture2DLod(momentMap, mapCoord, 0.0);
    float u = warpedDepth(depth);
    float rising = exp(positiveExponent * (u - 1.0));
    float falling = exp(negativeExponent * (1.0 - u));
    float positive = chebyshevShare(moments.xy, rising, spreadFloor(positiveExponent, rising), true);
    float negative =
        chebyshevShare(moments.zw, falling, spreadFloor(negativeExponent, falling), false);
    return min(positive, negative);
}
