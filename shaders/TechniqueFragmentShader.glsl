#version 120
#extension GL_ARB_shader_texture_lod : require

// Camera pass of the tools' other shadow techniques: the demo's diffuse light, ambient and
// display encoding, times the share of the light that the technique's lookup finds. The tools
// append one lookup file to this text, which defines techniqueVisibility.

uniform bool visibilityOnly = false;
// The tools' probe, 0 in every frame: 1 writes the blurred map's texel at the pixel's map point,
// 2 the receiver's light depth (over the far plane), its rise per map texel and the share of
// light, in place of the colour, for a float target to read.
uniform int probeTerms = 0;
// The filtered techniques' map, read by their lookups.
uniform sampler2D momentMap;
uniform vec2 mapTexels;  // the map's size in texels
uniform float lightNearPlane = 5.0;
uniform float lightFarPlane = 500.0;
uniform float warpNear = 16.0;
uniform float warpFar = 144.0;

varying vec4 shadowCoord;
varying vec3 normal;
varying vec3 toLight;

const float kAmbient = 0.012;
const float kLightStrength = 0.95;
const float kEdgeTexels = 3.0;

// The share of the light at map point mapCoord for a receiver at light depth depth (over the
// far plane) whose depth changes by depthSlope per map texel along x and y.
float techniqueVisibility(vec2 mapCoord, float depth, vec2 depthSlope);

// The depth over the warp's range, 0 at warpNear and 1 at warpFar and beyond, as the exponential
// and moment stores write it.
float warpedDepth(float depth)
{
    return clamp((depth * lightFarPlane - warpNear) / (warpFar - warpNear), 0.0, 1.0);
}

// The receiver's change of light depth over the far plane per map texel: the depth's screen
// gradient taken through the inverse of the map's screen Jacobian, as the receiver's plane.
vec2 receiverDepthSlope()
{
    vec2 texel = shadowCoord.xy / shadowCoord.w * mapTexels;
    vec2 tx = dFdx(texel);
    vec2 ty = dFdy(texel);
    vec2 dw = vec2(dFdx(shadowCoord.w), dFdy(shadowCoord.w)) / lightFarPlane;
    float det = tx.x * ty.y - tx.y * ty.x;
    if (abs(det) < 1.0e-8) return vec2(0.0);
    return vec2(ty.y * dw.x - tx.y * dw.y, tx.x * dw.y - ty.x * dw.x) / det;
}

float lightVisibility(float diffuse)
{
    vec2 slope = receiverDepthSlope();
    if (shadowCoord.w < lightNearPlane) return 0.0;
    vec2 mapCoord = shadowCoord.xy / shadowCoord.w;
    vec2 edgeMargin = kEdgeTexels / mapTexels;
    vec2 inside = step(edgeMargin, mapCoord) * step(mapCoord, 1.0 - edgeMargin);
    bool turnedAway = diffuse == 0.0 && !visibilityOnly;
    if (inside.x * inside.y == 0.0 || turnedAway) return 0.0;
    return clamp(techniqueVisibility(mapCoord, shadowCoord.w / lightFarPlane, slope), 0.0, 1.0);
}

// The demo's display encoding and dither, so that the techniques' frames compare with its own.
float encodedLight(float linear)
{
    float root = sqrt(linear);
    return 0.9650045 * root + 0.0906875 * sqrt(root) - 0.0567364 * linear;
}

float orderedDither()
{
    return fract(dot(gl_FragCoord.xy, vec2(0.7548777, 0.5698403))) - 0.5;
}

void main()
{
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    float diffuse = max(dot(n, l), 0.0);
    float visibility = lightVisibility(diffuse);
    if (probeTerms == 1) {
        gl_FragColor = texture2DLod(momentMap, shadowCoord.xy / shadowCoord.w, 0.0);
    } else if (probeTerms == 2) {
        gl_FragColor = vec4(shadowCoord.w / lightFarPlane, length(receiverDepthSlope()),
                            visibility, 1.0);
    } else if (visibilityOnly) {
        gl_FragColor = vec4(vec3(visibility), 1.0);
    } else {
        float light = kAmbient + kLightStrength * diffuse * visibility;
        vec3 encoded = gl_Color.rgb * encodedLight(light);
        gl_FragColor = vec4(encoded + orderedDither() / 255.0, gl_Color.a);
    }
}
