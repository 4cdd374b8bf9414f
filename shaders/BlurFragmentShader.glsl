#version 120

// One direction of a separable blur of the depth moments. ScaleU is one step along the
// blur's direction, in texture coordinates.
//
// The kernel is the tent (1 2 1) / 4, taken in two bilinear fetches half a step either side
// of the centre: each fetch averages the centre tap with one neighbour. The weights sum to
// 1, so flat regions keep their moments.
//
// In the first pass the source is read at half size, so every tap is already the average of
// a 2 x 2 block of the shadow map; in the second, the half-size source is magnified back, and
// its bilinear filter widens the tent further.

uniform sampler2D textureSource;
uniform vec2 ScaleU;

varying vec2 texCoord;

void main()
{
    vec3 sum = texture2D(textureSource, texCoord - 0.5 * ScaleU).rgb;
    sum += texture2D(textureSource, texCoord + 0.5 * ScaleU).rgb;
    gl_FragColor = vec4(0.5 * sum, 1.0);
}
