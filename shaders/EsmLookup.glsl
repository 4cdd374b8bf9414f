
// esm: the exponential shadow map (Annen, Mertens, Seidel, Flerackers and Kautz 2008): the
// blurred exp(c (u - 1)) times exp(c (1 - u)) at the receiver's u is the filtered exp(c (z - u)),
// 1 where the footprint lies at the receiver's depth and falling fast in front of it.

uniform float exponent;

float techniqueVisibility(vec2 mapCoord, float depth, vec2 depthSlope)
{
    float stored = texture2DLod(momentMap, mapCoord, 0.0).r;
    return stored * exp(exponent * (1.0 - warpedDepth(depth)));
}
