#version 120

// One pass of the separable blur of the moments: the centre and a tap 3 map texels either
// side, bilinear fetches weighted a third each, so flat regions keep their moments (the
// technique guide's "How a frame is drawn", step 3).

uniform sampler2D textureSource;
// One texel of the pass's target along its axis: the first pass, along x into the half-size
// target, has texels two map texels wide; the second, along y into the map, one.
uniform vec2 ScaleU;

varying vec2 texCoord;

// 3 map texels in texels of each pass's target.
const vec2 kSideTapTargetTexels = vec2(1.5, 3.0);

// The taps' distance as a multiple of the demo's: a constant to the demo; the tools load the
// line marked "live" as a uniform of the same value, which they vary.
const float blurReach = 1.0;  // live

void main()
{
    vec2 side = blurReach * kSideTapTargetTexels * ScaleU;
    vec3 sum = texture2D(textureSource, texCoord).rgb;
    sum += texture2D(textureSource, texCoord - side).rgb;
    sum += texture2D(textureSource, texCoord + side).rgb;
    gl_FragColor = vec4(sum / 3.0, 1.0);
}
