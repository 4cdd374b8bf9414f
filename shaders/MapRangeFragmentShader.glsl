#version 120

// The tools' map views: the scene's nearest and farthest depths in the light's map before the
// blur, leaving out the spot ring and the far plane, found in passes that each take the
// nearest and the farthest of a block of texels. The first pass reads the moment texture's
// depth; the next read the (nearest, farthest) pairs the one before wrote. A block that holds
// no depth of the scene gives (1, 0). Blocks past the source's edge read its last texels again.

uniform sampler2D source;
uniform vec2 sourceTexels;
uniform float blockTexels;
uniform bool fromMoments;
uniform float nearestSceneDepth;
uniform float farPlaneDepth;

void main()
{
    vec2 first = floor(gl_FragCoord.xy) * blockTexels;
    float nearest = 1.0;
    float farthest = 0.0;
    for (float y = 0.0; y < blockTexels; y += 1.0) {
        for (float x = 0.0; x < blockTexels; x += 1.0) {
            vec2 texel = min(first + vec2(x, y), sourceTexels - 1.0);
            vec2 value = texture2D(source, (texel + 0.5) / sourceTexels).rg;
            if (!fromMoments) {
                nearest = min(nearest, value.r);
                farthest = max(farthest, value.g);
            } else if (value.r >= nearestSceneDepth && value.r <= farPlaneDepth) {
                nearest = min(nearest, value.r);
                farthest = max(farthest, value.r);
            }
        }
    }
    gl_FragColor = vec4(nearest, farthest, 0.0, 1.0);
}
