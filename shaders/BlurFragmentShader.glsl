#version 120

// One direction of a separable blur of the depth moments. ScaleU is one step along the
// blur's direction, in texture coordinates.
//
// The kernel is the nine-tap binomial (1 8 28 56 70 56 28 8 1) / 256, a close
// approximation of a Gaussian, taken in five bilinear fetches: each off-centre fetch lands
// between two taps, at the point where the linear filter gives them their own weights
// (28 and 56 meet 28/84 of a step beyond the first; 1 and 8 meet 1/9 of a step beyond
// the third). The weights sum to 1, so flat regions keep their moments.

uniform sampler2D textureSource;
uniform vec2 ScaleU;

varying vec2 texCoord;

const float kCentreWeight = 70.0 / 256.0;
const float kNearWeight = 84.0 / 256.0;
const float kFarWeight = 9.0 / 256.0;
const float kNearOffset = 1.0 + 28.0 / 84.0;
const float kFarOffset = 3.0 + 1.0 / 9.0;

void main()
{
    vec3 sum = kCentreWeight * texture2D(textureSource, texCoord).rgb;
    sum += kNearWeight * texture2D(textureSource, texCoord - kNearOffset * ScaleU).rgb;
    sum += kNearWeight * texture2D(textureSource, texCoord + kNearOffset * ScaleU).rgb;
    sum += kFarWeight * texture2D(textureSource, texCoord - kFarOffset * ScaleU).rgb;
    sum += kFarWeight * texture2D(textureSource, texCoord + kFarOffset * ScaleU).rgb;
    gl_FragColor = vec4(sum, 1.0);
}
