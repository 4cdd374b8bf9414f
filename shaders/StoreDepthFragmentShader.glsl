#version 120

// Writes the first two moments of the light's depth; the third channel is unused.

varying float lightDepth;

void main()
{
    float depth = lightDepth;

    // One texel of a sloped surface covers a spread of depths. Adding that spread's
    // variance, estimated from the screen-space derivatives, to the second moment keeps a
    // lit slope from shadowing itself.
    float dx = dFdx(depth);
    float dy = dFdy(depth);
    float secondMoment = depth * depth + 0.25 * (dx * dx + dy * dy);

    gl_FragColor = vec4(depth, secondMoment, 0.0, 1.0);
}
