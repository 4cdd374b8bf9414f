
// pcf: percentage-closer filtering (Reeves, Salesin and Cook 1987): the weighted share of the
// footprint's texels whose depth passes, with the weights the moments' blur gives each texel, the
// receiver taken as its own plane at every texel.

uniform sampler2D depthMap;
uniform int taps;         // texels read along each axis, from the footprint's middle
// The blurred texel's weights of the light pass's texels, for x even, x odd, y even and y odd
// texels, at offsets from -16 to 16 (tools/techniques/footprint_kernel.h).
uniform float kernelWeights[132];

float blurredWeight(int row, int offset)
{
    if (offset < -16 || offset > 16) return 0.0;
    return kernelWeights[row * 33 + offset + 16];
}

// The lookup's weight of texel k along an axis: the bilinear mix of the two blurred texels
// either side of the point.
float axisWeight(int axis, float position, float k)
{
    float p = position - 0.5;
    float below = floor(p);
    float f = p - below;
    int parity = int(mod(below, 2.0));
    int offset = int(k - below);
    return (1.0 - f) * blurredWeight(2 * axis + parity, offset) +
           f * blurredWeight(2 * axis + 1 - parity, offset - 1);
}

float techniqueVisibility(vec2 mapCoord, float depth, vec2 depthSlope)
{
    vec2 position = mapCoord * mapTexels;
    vec2 first = floor(position - 0.5 * float(taps) + 0.5);
    // The receiver's plane leaves the rounding of the two passes' depths, and its own curve over
    // the footprint: 0.15 world units covers both.
    float bias = 0.15 / lightFarPlane;
    float rowWeights[32];
    for (int i = 0; i < taps; ++i) rowWeights[i] = axisWeight(0, position.x, first.x + float(i));
    float passed = 0.0;
    float weights = 0.0;
    for (int j = 0; j < taps; ++j) {
        float ky = first.y + float(j);
        float wy = axisWeight(1, position.y, ky);
        if (wy == 0.0) continue;
        for (int i = 0; i < taps; ++i) {
            float w = wy * rowWeights[i];
            if (w == 0.0) continue;
            vec2 centre = vec2(first.x + float(i), ky) + 0.5;
            float stored = texture2DLod(depthMap, centre / mapTexels, 0.0).r;
            float receiver = depth + dot(depthSlope, centre - position);
            passed += stored >= receiver - bias ? w : 0.0;
            weights += w;
        }
    }
    return weights > 0.0 ? passed / weights : 1.0;
}
