
// hard: the shadow map's one depth comparison (Williams 1978): the texel under the map point is
// lit where its stored depth is no nearer the light than the receiver, less the bias.

uniform sampler2D depthMap;
uniform float depthBias;  // world units

float techniqueVisibility(vec2 mapCoord, float depth, vec2 depthSlope)
{
    vec2 texel = floor(mapCoord * mapTexels) + 0.5;
    float stored = texture2DLod(depthMap, texel / mapTexels, 0.0).r;
    return stored >= depth - depthBias / lightFarPlane ? 1.0 : 0.0;
}
