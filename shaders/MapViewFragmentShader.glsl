#version 120

// The tools' map views: the moment texture's texels scaled by one factor to fit the window,
// each pixel of the map's rectangle, from mapOrigin, the texel under its centre. The
// moments and blurred views show the first moment, the depth, near dark and far white; the
// variance view the depths' standard deviation. Each grey is rounded to an 8-bit level here,
// half away from zero, so the framebuffer stores that level exactly.

uniform sampler2D moments;
uniform sampler2D depthRange;
uniform vec2 mapTexels;
uniform vec2 mapOrigin;
uniform float pixelsPerTexel;
uniform bool showVariance;

uniform float ringDepth;
uniform float nearestSceneDepth;
uniform float farPlaneDepth;
uniform float sceneGreyNear;
uniform float sceneGreyFar;
uniform float lightFarPlane;
uniform float varianceFullScale;

float between(float depth, float from, float to, float greyFrom, float greyTo)
{
    return greyFrom + (greyTo - greyFrom) * (depth - from) / (to - from);
}

// Piecewise linear through the ring (black), the scene's nearest and farthest depths and the
// far plane (white), so that the blur's mixtures of the ring and the scene show as the greys
// between.
float firstMomentGrey(float depth)
{
    vec2 range = texture2D(depthRange, vec2(0.5)).rg;
    if (range.x >= range.y) range = vec2(nearestSceneDepth, farPlaneDepth);
    if (depth <= ringDepth) return 0.0;
    if (depth < range.x) return between(depth, ringDepth, range.x, 0.0, sceneGreyNear);
    if (depth <= range.y) return between(depth, range.x, range.y, sceneGreyNear, sceneGreyFar);
    return min(1.0, between(depth, range.y, 1.0, sceneGreyFar, 1.0));
}

// Black at 0, white from varianceFullScale world units on.
float varianceGrey(vec2 moment)
{
    float variance = moment.y - moment.x * moment.x;
    float deviation = sqrt(max(variance, 0.0)) * lightFarPlane;
    return min(1.0, deviation / varianceFullScale);
}

float level(float grey)
{
    float scaled = clamp(grey, 0.0, 1.0) * 255.0;
    float whole = floor(scaled);
    return (scaled - whole >= 0.5 ? whole + 1.0 : whole) / 255.0;
}

void main()
{
    vec2 pixel = floor(gl_FragCoord.xy) - mapOrigin;
    vec2 texel = min(floor((pixel + 0.5) / pixelsPerTexel), mapTexels - 1.0);
    vec2 moment = texture2D(moments, (texel + 0.5) / mapTexels).rg;
    float grey = showVariance ? varianceGrey(moment) : firstMomentGrey(moment.x);
    gl_FragColor = vec4(vec3(level(grey)), 1.0);
}
