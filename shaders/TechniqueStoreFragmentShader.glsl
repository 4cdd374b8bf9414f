#version 120

// Light pass of the tools' other shadow techniques, with the demo's StoreDepthVertexShader.glsl:
// what each stores of the light's depth d (over the far plane) and of u, d over the warp's range
// from 0 to 1, every stored value 1 at the far plane, which the white clear gives:
//   1 depth: d, for hard and pcf;   2 exponential: exp(c (u - 1)), for esm;
//   3 exponential variance: exp(P (u - 1)) and exp(N (1 - u)) and their squares, for evsm;
//   4 moments: u, u^2, u^3, u^4, for msm.
// A texel of a sloped surface spans a spread of depths: the squares of evsm take its variance
// from the depth's screen derivatives, as the demo's store does.

varying float lightDepth;

uniform int store;
uniform float lightFarPlane = 500.0;
uniform float warpNear = 16.0;
uniform float warpFar = 144.0;
uniform float exponent;
uniform float positiveExponent;
uniform float negativeExponent;

void main()
{
    float u = clamp((lightDepth * lightFarPlane - warpNear) / (warpFar - warpNear), 0.0, 1.0);
    if (store == 1) {
        gl_FragColor = vec4(lightDepth, 0.0, 0.0, 1.0);
    } else if (store == 2) {
        gl_FragColor = vec4(exp(exponent * (u - 1.0)), 0.0, 0.0, 1.0);
    } else if (store == 3) {
        float rising = exp(positiveExponent * (u - 1.0));
        float falling = exp(negativeExponent * (1.0 - u));
        vec2 dr = vec2(dFdx(rising), dFdy(rising));
        vec2 df = vec2(dFdx(falling), dFdy(falling));
        gl_FragColor = vec4(rising, rising * rising + 0.25 * dot(dr, dr), falling,
                            falling * falling + 0.25 * dot(df, df));
    } else {
        float u2 = u * u;
        gl_FragColor = vec4(u, u2, u2 * u, u2 * u2);
    }
}
