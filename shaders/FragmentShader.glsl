#version 120
#extension GL_ARB_shader_texture_lod : require

// Camera pass: diffuse light from light 0, times the share of it that reaches the point by the
// blurred depth moments, summed in linear terms and encoded for the display with a dither.
// The maths is the technique guide's "Why the blurred moments work" and "Light bleeding".

// Blurred: depth and depth squared over the light's far plane, and the exponential moment.
uniform sampler2D ShadowMap;
uniform float xPixelOffset;   // one texel of the shadow map
uniform float yPixelOffset;

// The lines marked "live" are constants here, which the compiler folds into the demo's
// arithmetic; the tools load each as a uniform initialised to the same value, which they set.

// A view for the tools, which the demo leaves off: the shadow term alone, 1 white and 0 black.
const bool visibilityOnly = false;  // live
// The tools' probe, which the demo leaves at 0: 1 to 3 write that group of four of the
// shadow term's parts (see ShadowTerms) in place of the colour, for a float target to read.
const int probeTerms = 0;  // live

// What the tools vary, at the demo's values: the far plane's share moved behind the scene
// before the bounds (the far-edge mend), Markov's bound beside Chebyshev's, and the cut, below
// which a bound reads as full shadow and above which it is rescaled to [0, 1]: the cut takes out
// the light a bound over-estimates at a penumbra's dark end, and steepens every penumbra.
const bool farEdgeMend = true;    // live
const bool markovBound = true;    // live
const float bleedCutoff = 0.1;    // live

// The crease test, on in the demo (see creaseLift): the implied occluder's distance, in
// receiver texels of light depth and at least in world units, within which the lift is full
// (it ends at twice that), and the bound at which the lift begins (it is full at a half): the
// cut's own value, so that the lifted bound rises from where the cut ends without a step.
const bool creaseTest = true;     // live
const float creaseTexels = 3.0;   // live
const float creaseUnits = 2.5;    // live
const float creaseBound = 0.1;    // live

// The light's planes, its view's height at unit depth, 2 tan(22.5 degrees), and the exponential
// channel's range and strength, as the program and the moment store have them.
const float lightNearPlane = 5.0;           // live
const float lightFarPlane = 500.0;          // live
const float lightViewHeight = 0.828427125;  // live
const float warpNear = 16.0;                // live
const float warpFar = 144.0;                // live
const float warpPowers = 114.0;             // live

varying vec4 shadowCoord;
varying vec3 normal;
varying vec3 toLight;

// About 0.1 world units of spread, in units of the stored depth squared: it absorbs the
// rounding between the two passes' matrices on flat lit ground.
const float kMinVariance = 4.0e-8;

// Linear light: the far ground gets a sixth or so of the light's strength, so the ambient
// stays low for the shadows to read, and a face square to the light stays short of white.
const float kAmbient = 0.012;
const float kLightStrength = 0.95;

// Texels this close to the map's edge hold the blur's clamped border, not the light's view.
const float kEdgeTexels = 3.0;

// The parts the shadow term is made of at this point, as lightVisibility found them: the
// point's light depth over the far plane; the moments' mean and variance as the bounds read
// them (after the far-edge mend, the variance at its floor); the exponential moment, which is
// the far plane's share; each bound, the crease test's lift, and the bound the cut then takes.
// Where the light does not see the point, all are 0.
struct ShadowTerms {
    float depth;
    float mean;
    float variance;
    float farShare;
    float chebyshev;
    float markov;
    float lift;
    float bound;
};

float linstep(float low, float high, float value)
{
    return clamp((value - low) / (high - low), 0.0, 1.0);
}

// The moments' variance, E[z^2] - E[z]^2, never under the floor that absorbs rounding.
float momentVariance(vec2 moments)
{
    return max(moments.y - moments.x * moments.x, kMinVariance);
}

// Chebyshev's one-sided bound on the share of depths at or beyond depth:
// s2 / (s2 + (depth - mean)^2). Exact at one occluder's edge, loose where two overlap.
float chebyshevBound(vec2 moments, float depth)
{
    if (depth <= moments.x) return 1.0;
    float variance = momentVariance(moments);
    float distance = depth - moments.x;
    return variance / (variance + distance * distance);
}

// Markov's bound on the same share from the exponential moment: E[w] 2^(k (1 - u)), u the
// point's depth over the warp's range. Tight behind overlapping casters, loose near contact.
float exponentialBound(float warped, float lightDepth)
{
    float warpDepth = clamp((lightDepth - warpNear) / (warpFar - warpNear), 0.0, 1.0);
    return min(warped * exp2(warpPowers * (1.0 - warpDepth)), 1.0);
}

// The receiver's own change of light depth per map texel, in world units, steepest way, from
// the cosine of the light's angle at the point: at the light's depth w a texel spans
// w lightViewHeight / the map's height across the light's ray, and a face at angle theta to
// the ray rises tan(theta) over it. The same, within the spot's few degrees off the light's
// axis, as the depth's screen gradient taken through the map's screen Jacobian, without its
// six derivatives.
float receiverDepthPerTexel(float cosine)
{
    float texel = shadowCoord.w * lightViewHeight * yPixelOffset;
    float c = max(abs(cosine), 1.0e-4);
    return texel * sqrt(max(1.0 - c * c, 0.0)) / c;
}

// A crease, not an edge: where two depths fill the footprint, a share p of it at z in front of
// the point and the rest at the point's own depth d, the moments give d - mean = p (d - z) and
// variance = p (1 - p) (d - z)^2, so (variance + (d - mean)^2) / (d - mean) = d - z, the
// occluder's distance. A face meeting the receiver at a crease lies in the footprint no farther
// in front than the receiver's own slope r spans over the footprint, a few r; a caster at a
// shadow edge stands clear of it by the scene's gaps. A caster at its own foot is as near, so
// the side of the junction decides: with two depths Chebyshev's bound is exactly 1 - p, the
// share at the point's depth, which is a half or more on the open side of a straight junction,
// where the light sees the point, and less behind the caster, whose own texel holds it. The
// lift is full from a bound of a half and fades in from the cut's end g, some three texels of
// the footprint's rise below it: the lifted bound b + (1 - b) (b - g) / (0.5 - g) climbs from g
// to full light at 1 + (1 + g - 2 b) / (0.5 - g) times the bound's own rate, 3.25 at the cut's
// end to 1.25 at a half, instead of jumping to full light within a texel. It fails where a
// point behind a caster's foot also has light in its footprint (the start of a side shadow at a
// cube's base), which reads as the open side and is lifted: that penumbra's lit half is drawn
// steeper; deep in a contact shadow the bound stays under the gate. A face turned from the
// light is never lifted (see lightVisibility): beside a convex edge its own object's other face
// lies as near in front of it as a crease's. The technique guide's "Creases" has the rest.
float creaseLift(vec2 moments, float depth, float bound, float depthPerTexel)
{
    float distance = depth - moments.x;
    float variance = max(moments.y - moments.x * moments.x, 0.0);
    float near = max(creaseUnits, creaseTexels * depthPerTexel);
    // 1 - linstep(near, 2 near, occluder), the occluder over near in one division.
    float occluderOverNear =
        (variance + distance * distance) * lightFarPlane / (max(distance, 1.0e-30) * near);
    float lift = clamp(2.0 - occluderOverNear, 0.0, 1.0) * linstep(creaseBound, 0.5, bound);
    return distance > 0.0 ? lift : 0.0;
}

// How lit the point is, from 0 (in shadow) to 1, and the parts it was found from; cosine is
// that of the light's angle at the point, which the diffuse term clamps at 0.
float lightVisibility(float cosine, out ShadowTerms terms)
{
    terms = ShadowTerms(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);

    float diffuse = max(cosine, 0.0);
    float depthPerTexel = receiverDepthPerTexel(cosine);

    // What the light does not see is in shadow: behind or too near the light, and outside
    // its view, where clamp-to-edge lookups would read the map's border texels.
    if (shadowCoord.w < lightNearPlane) return 0.0;
    vec2 mapCoord = shadowCoord.xy / shadowCoord.w;
    vec2 edgeMargin = kEdgeTexels * vec2(xPixelOffset, yPixelOffset);
    vec2 inside = step(edgeMargin, mapCoord) * step(mapCoord, 1.0 - edgeMargin);
    // Nor is the map looked up on a face turned from the light, which gets the ambient
    // whatever its share of the light; the tools' views of the share still look it up there.
    // One branch for both, as a driver that runs both sides of a branch pays for each.
    bool turnedAway = diffuse == 0.0 && !visibilityOnly && probeTerms == 0;
    if (inside.x * inside.y == 0.0 || turnedAway) return 0.0;

    // Level 0 only: level 1 holds the unblurred moments the blur started from.
    vec3 moments = texture2DLod(ShadowMap, mapCoord, 0.0).xyz;
    float depth = shadowCoord.w / lightFarPlane;

    // The exponential moment is the far plane's share of the filtered region: move that share
    // from the far plane to the warp range's far end, behind every point, so that the cleared
    // far plane cannot drag the mean behind a point in shadow.
    if (farEdgeMend) {
        float farShare = moments.z;
        float farEnd = warpFar / lightFarPlane;
        moments.xy -= farShare * vec2(1.0 - farEnd, 1.0 - farEnd * farEnd);
    }
    float chebyshev = chebyshevBound(moments.xy, depth);
    float markov = exponentialBound(moments.z, shadowCoord.w);
    float bound = chebyshev;
    if (markovBound) bound = min(bound, markov);
    // A face turned from the light gets none of it, whatever its footprint holds: the near
    // occluder the moments find there, beside a convex edge, is its own object's other face,
    // not a crease's, and the views that draw the share there draw the bound as it is.
    bool creaseLiftable = creaseTest && diffuse > 0.0;
    float lift = creaseLiftable ? creaseLift(moments.xy, depth, bound, depthPerTexel) : 0.0;
    bound = mix(bound, 1.0, lift);
    terms = ShadowTerms(depth, moments.x, momentVariance(moments.xy), moments.z, chebyshev,
                        markov, lift, bound);
    return linstep(bleedCutoff, 1.0, bound);
}

// The display's encoding, a power of 1 / 2.2, as two square roots and a linear term fitted to
// it, within half an 8-bit level from a light of 0.01 to 1. The surface colour is encoded per
// vertex: a power of a product is the product of the powers.
float encodedLight(float linear)
{
    float root = sqrt(linear);
    return 0.9650045 * root + 0.0906875 * sqrt(root) - 0.0567364 * linear;
}

// An ordered dither in [-0.5, 0.5) of one 8-bit level, from the pixel alone (the plastic
// number's lattice): gradients show no bands, and every run of a frame writes the same bits.
float orderedDither()
{
    return fract(dot(gl_FragCoord.xy, vec2(0.7548777, 0.5698403))) - 0.5;
}

void main()
{
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    float cosine = dot(n, l);
    float diffuse = max(cosine, 0.0);
    ShadowTerms terms;
    float visibility = lightVisibility(cosine, terms);
    float light = kAmbient + kLightStrength * diffuse * visibility;
    if (probeTerms == 1) {
        gl_FragColor = vec4(terms.depth, terms.mean, terms.variance, terms.farShare);
    } else if (probeTerms == 2) {
        gl_FragColor = vec4(terms.chebyshev, terms.markov, terms.lift, terms.bound);
    } else if (probeTerms == 3) {
        gl_FragColor = vec4(bleedCutoff, visibility, light, diffuse);
    } else if (visibilityOnly) {
        gl_FragColor = vec4(vec3(visibility), 1.0);
    } else {
        vec3 encoded = gl_Color.rgb * encodedLight(light);
        gl_FragColor = vec4(encoded + orderedDither() / 255.0, gl_Color.a);
    }
}
