#version 120

// The demo's blur (BlurFragmentShader.glsl) over four channels, for the tools' other
// techniques: the centre and a tap 3 map texels either side, bilinear, a third each, so that
// every technique's map is blurred with the same weights as the demo's moments.

uniform sampler2D textureSource;
uniform vec2 ScaleU;
uniform float blurReach = 1.0;

varying vec2 texCoord;

const vec2 kSideTapTargetTexels = vec2(1.5, 3.0);

void main()
{
    vec2 side = blurReach * kSideTapTargetTexels * ScaleU;
    vec4 sum = texture2D(textureSource, texCoord);
    sum += texture2D(textureSource, texCoord - side);
    sum += texture2D(textureSource, texCoord + side);
    gl_FragColor = sum / 3.0;
}
