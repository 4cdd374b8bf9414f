#version 120

// One direction of the separable blur of the depth moments: the first pass along x, from
// the shadow map's half-size level into the half-size target, the second along y, from that
// target back into the full-size map.
//
// Both sources are half the map's size, but the first pass draws at half size and the
// second at full size, so "ScaleU" (one texel of the target) is two map texels long in the
// first pass and one in the second. Only its direction is used: the taps are placed in map
// texels, so the kernel is the same length along x and y.
//
// Three bilinear fetches, the centre and 3 map texels (1.5 source texels) either side, each
// weighted a third. A side fetch falls midway between two source texels and averages them,
// so in the first pass the kernel is (1 1 2 1 1) / 6 over five source texels, ten map
// texels wide; in the second the source is read a quarter texel off its centres and the
// bilinear weights shift, but the spread stays the same. With the half-size level's 2 x 2
// average, the magnification into the map and the lighting pass's own bilinear lookup this
// makes a smooth, bell-like filter some 2.6 map texels in standard deviation along each axis.
// The weights sum to 1, so flat regions keep their moments.

uniform sampler2D textureSource;
uniform vec2 ScaleU;

varying vec2 texCoord;

const vec2 kMapTexel = vec2(1.0 / 512.0, 1.0 / 384.0);
const float kSideTapTexels = 3.0;

void main()
{
    vec2 side = kSideTapTexels * kMapTexel * sign(ScaleU);
    vec3 sum = texture2D(textureSource, texCoord).rgb;
    sum += texture2D(textureSource, texCoord - side).rgb;
    sum += texture2D(textureSource, texCoord + side).rgb;
    gl_FragColor = vec4(sum / 3.0, 1.0);
}
