#version 120

// One direction of a separable blur of the depth moments. ScaleU is one step along the
// blur's direction, in texture coordinates.
//
// The kernel is the five-tap binomial (1 4 6 4 1) / 16, a close approximation of a
// Gaussian, taken in three bilinear fetches: each off-centre fetch lands between the two
// taps on its side, 1/5 of a step beyond the nearer one, where the linear filter gives them
// their own weights 4 and 1. The weights sum to 1, so flat regions keep their moments.
//
// In the first pass the source is read at half size, so every fetch already averages a
// 2 x 2 block of the shadow map.

uniform sampler2D textureSource;
uniform vec2 ScaleU;

varying vec2 texCoord;

const float kCentreWeight = 6.0 / 16.0;
const float kSideWeight = 5.0 / 16.0;
const float kSideOffset = 1.0 + 1.0 / 5.0;

void main()
{
    vec3 sum = kCentreWeight * texture2D(textureSource, texCoord).rgb;
    sum += kSideWeight * texture2D(textureSource, texCoord - kSideOffset * ScaleU).rgb;
    sum += kSideWeight * texture2D(textureSource, texCoord + kSideOffset * ScaleU).rgb;
    gl_FragColor = vec4(sum, 1.0);
}
