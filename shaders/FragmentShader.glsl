#version 120
#extension GL_ARB_shader_texture_lod : require

// Camera pass: diffuse light from light 0, weighted by how much of the light reaches the
// point according to the blurred depth moments (variance shadow mapping). The light is
// summed in linear terms and encoded for the display at the end, with a dither.

// Blurred: depth and depth squared over the light's far plane, and the exponential moment.
uniform sampler2D ShadowMap;
uniform float xPixelOffset;   // one texel of the shadow map
uniform float yPixelOffset;
// Draws the shadow term alone, 1 white and 0 black, in place of the shaded picture: a view
// for seeing what the moments give. The demo leaves it off.
uniform bool visibilityOnly;
// Draws Chebyshev's bound alone, which lets light bleed where two casters overlap, in place
// of the smaller of the two bounds: a view for comparing them. The demo leaves it off.
uniform bool plainBound;

varying vec4 shadowCoord;
varying vec3 normal;
varying vec3 toLight;

const float kNearPlane = 5.0;
const float kFarPlane = 500.0;

// The smallest variance a lookup may report, in units of the stored depth squared: about
// 0.1 world units of spread, enough to absorb rounding between the two passes' matrices.
const float kMinVariance = 4.0e-8;

// The exponential moment's range and strength, as the store shader writes it.
const float kWarpNear = 16.0;
const float kWarpFar = 144.0;
const float kWarpPowers = 114.0;

// Upper bounds below this are taken as full shadow, and the rest rescaled to [0, 1]: it
// takes out the little light the bounds over-estimate in a penumbra's dark end. Every bit of
// cut also steepens each penumbra (its dark tenth is cut off), so it stays small.
const float kBleedCutoff = 0.1;

// Linear light, chosen for the encoded picture. The light grazes the ground, whose far part
// gets only a sixth or so of the light's full strength: the ambient stays low enough for
// shadowed ground to read at a fraction of the lit pool, and the strength leaves a face
// turned square to the light just short of white.
const float kAmbient = 0.012;
const float kLightStrength = 0.95;

// Texels this close to the map's edge hold the blur's clamped border, not the light's view.
const float kEdgeTexels = 3.0;

float linstep(float low, float high, float value)
{
    return clamp((value - low) / (high - low), 0.0, 1.0);
}

// Both bounds below bound the same share: of the depths z the filter gathered around the
// point, the share p at or beyond the point's own depth d, which is how lit the point is.
//
// Chebyshev's one-sided inequality, from the mean M1 = E[z] and the variance
// s2 = E[z^2] - M1^2: for d > M1,
//     p <= s2 / (s2 + (d - M1)^2).
// It is exact where the filter gathered two depths, an occluder's and the point's own, as at
// a shadow's edge. Where it gathered two occluders at different depths, as where two shadows
// overlap, their spread raises s2 and the bound lets light through the deep shadow of both.
float chebyshevBound(vec2 moments, float depth)
{
    if (depth <= moments.x) return 1.0;
    float variance = max(moments.y - moments.x * moments.x, kMinVariance);
    float distance = depth - moments.x;
    return variance / (variance + distance * distance);
}

// Markov's inequality on the exponential moment E[w], w = 2^(k (u - 1)), with u the depth
// over the warp's range and k its powers of two: w is at least 2^(k (u_d - 1)) for the share
// p of depths at or beyond the point's u_d, so
//     p <= E[w] / 2^(k (u_d - 1)) = E[w] 2^(k (1 - u_d)).
// An occluder at u_o adds its share times 2^(-k (u_d - u_o)): an occluder a few units in
// front adds next to nothing, however many the filter gathered, so the deep shadow of two
// overlapping casters stays dark. Near a contact, where an occluder lies within a few units
// of the point, it is loose, and Chebyshev's bound is the tighter. Both bound the same p, so
// their minimum does too: at a plain edge it is Chebyshev's, and the penumbra as wide.
float exponentialBound(float warped, float lightDepth)
{
    float warpDepth = clamp((lightDepth - kWarpNear) / (kWarpFar - kWarpNear), 0.0, 1.0);
    return min(warped * exp2(kWarpPowers * (1.0 - warpDepth)), 1.0);
}

// How lit the point is, from 0 (in shadow) to 1.
float lightVisibility()
{
    // What the light does not see is in shadow: behind or too near the light, and outside
    // its view, where clamp-to-edge lookups would read the map's border texels.
    if (shadowCoord.w < kNearPlane) return 0.0;
    vec2 mapCoord = shadowCoord.xy / shadowCoord.w;
    vec2 edgeMargin = kEdgeTexels * vec2(xPixelOffset, yPixelOffset);
    vec2 inside = step(edgeMargin, mapCoord) * step(mapCoord, 1.0 - edgeMargin);
    if (inside.x * inside.y == 0.0) return 0.0;

    // Level 1 of the map holds the unblurred moments that the blur started from: read the
    // blurred level 0 only.
    vec3 moments = texture2DLod(ShadowMap, mapCoord, 0.0).xyz;
    float depth = shadowCoord.w / kFarPlane;
    if (plainBound) return linstep(kBleedCutoff, 1.0, chebyshevBound(moments.xy, depth));

    // Where the light sees nothing, the map holds the cleared far plane, at depth 1: beside an
    // occluder, a tenth of it drags the mean behind a point deep in the occluder's shadow,
    // and Chebyshev's bound reads the point as lit. Every point lies nearer than the warp
    // range's far end, so moving the far plane's share of the region there changes no
    // point's share p, but keeps the mean near the scene. The exponential moment is 1 on the
    // far plane and below 2^-17 at every depth the spot holds, so it is that share, to 2^-17.
    float farShare = moments.z;
    float farEnd = kWarpFar / kFarPlane;
    moments.xy -= farShare * vec2(1.0 - farEnd, 1.0 - farEnd * farEnd);
    float chebyshev = chebyshevBound(moments.xy, depth);
    float bound = min(chebyshev, exponentialBound(moments.z, shadowCoord.w));
    return linstep(kBleedCutoff, 1.0, bound);
}

// The display's encoding, a power of 1 / 2.2, of a light level from the ambient up to full
// light. A power costs a logarithm and an exponential per pixel; two square roots and a
// linear term, fitted to the power by least squares, stay within half an 8-bit level of it
// from a light of 0.01 up to 1, which spans every light this scene has. The surface colour
// is encoded per vertex (VertexShader): a power of a product is the product of the powers.
float encodedLight(float linear)
{
    float root = sqrt(linear);
    return 0.9650045 * root + 0.0906875 * sqrt(root) - 0.0567364 * linear;
}

// An ordered dither threshold for this pixel, in [-0.5, 0.5): added in units of one 8-bit
// level before the framebuffer rounds, it spreads each level's step over the neighbouring
// pixels, so smooth gradients show no bands. Along x and y the threshold steps by 0.7549
// and 0.5698 of its range (the plastic number's low-discrepancy lattice), so every small
// block of pixels covers the range evenly. It depends on the pixel alone: every run of a
// frame writes the same bits.
float orderedDither()
{
    return fract(dot(gl_FragCoord.xy, vec2(0.7548777, 0.5698403))) - 0.5;
}

void main()
{
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    float diffuse = max(dot(n, l), 0.0);
    float visibility = lightVisibility();
    if (visibilityOnly) {
        gl_FragColor = vec4(vec3(visibility), 1.0);
        return;
    }
    float light = kAmbient + kLightStrength * diffuse * visibility;
    vec3 encoded = gl_Color.rgb * encodedLight(light);
    gl_FragColor = vec4(encoded + orderedDither() / 255.0, gl_Color.a);
}
