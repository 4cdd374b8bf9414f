
// msm: the four-moment shadow map, Hamburger form (Peters and Klein 2015): of all depth
// distributions with the blurred moments of u, u^2, u^3 and u^4, the share in front of the
// receiver is at least the one of the three-point distribution with a point at the receiver.

// The share mixed in of the moments of depths spread evenly over 0 to 1, whose Hankel matrix is
// well away from singular: it keeps the solve below stable where the footprint holds one depth
// or two, as inside the spot's ring.
uniform float momentBias;
const vec4 kEvenMoments = vec4(1.0 / 2.0, 1.0 / 3.0, 1.0 / 4.0, 1.0 / 5.0);

float techniqueVisibility(vec2 mapCoord, float depth, vec2 depthSlope)
{
    vec4 b = mix(texture2DLod(momentMap, mapCoord, 0.0), kEvenMoments, momentBias);
    // A lit slope's footprint spreads round its own depth, which the bound, sharp both ways,
    // reads as part shadow: the receiver is moved towards the light by its rise over two
    // texels where the moments' mean lies at its depth or behind it, as a lit slope's does, by
    // less the farther in front the mean lies, and not at all once the mean lies a texel's rise
    // in front, where something nearer the light, a caster's foot, shares the footprint.
    float texelRise = length(depthSlope) * lightFarPlane / (warpFar - warpNear);
    float receiver = warpedDepth(depth);
    float meanInFront = (receiver - b.x) / max(texelRise, 1.0e-7);
    float z = receiver - 2.0 * texelRise * clamp(1.0 - meanInFront, 0.0, 1.0) - 1.0e-4;

    // The Hankel matrix of the moments, [1 b1 b2; b1 b2 b3; b2 b3 b4], as L D L^T, solved for the
    // polynomial c1 + c2 x + c3 x^2 whose coefficients it maps to (1, z, z^2).
    float d2 = b.y - b.x * b.x;
    float l32 = (b.z - b.x * b.y) / d2;
    float d3 = (b.w - b.y * b.y) - l32 * l32 * d2;
    float y2 = (z - b.x) / d2;
    float y3 = ((z * z - b.y) - l32 * (z - b.x)) / d3;
    float c3 = y3;
    float c2 = y2 - l32 * c3;
    float c1 = 1.0 - b.x * c2 - b.y * c3;

    // Its roots are the other two points of the distribution.
    float root = sqrt(max(c2 * c2 - 4.0 * c1 * c3, 0.0));
    float z2 = (-c2 - root) / (2.0 * c3);
    float z3 = (-c2 + root) / (2.0 * c3);
    if (z2 > z3) {
        float t = z2;
        z2 = z3;
        z3 = t;
    }

    // The weight that distribution puts in front of the receiver.
    float inFront;
    if (z <= z2) {
        inFront = 0.0;
    } else if (z <= z3) {
        inFront = (z * z3 - b.x * (z + z3) + b.y) / ((z3 - z2) * (z - z2));
    } else {
        inFront = 1.0 - (z2 * z3 - b.x * (z2 + z3) + b.y) / ((z - z2) * (z - z3));
    }
    return 1.0 - clamp(inFront, 0.0, 1.0);
}
