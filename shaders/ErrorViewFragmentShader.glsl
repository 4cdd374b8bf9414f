#version 120

// The error view: the technique's shadow term less the truth, at each camera pixel. Orange where
// the technique lets through more light than the truth (bleeding, leaks), magenta where less
// (false shadow, acne), stronger with the difference; within 0.05, the truth's own grey, dimmed.
// Pixels the truth does not count show the grey alone; where the camera sees nothing, pale blue.

uniform sampler2D techniqueTerm;  // the technique's shadow term in red
uniform sampler2D truthTerm;      // (truth, counted, seen, 1)
varying vec2 texCoord;

const vec3 kTooLight = vec3(1.0, 0.55, 0.0);
const vec3 kTooDark = vec3(0.85, 0.0, 0.85);
const vec3 kNothingSeen = vec3(150.0, 180.0, 225.0) / 255.0;
const float kNeutral = 0.05;

void main()
{
    vec4 truth = texture2D(truthTerm, texCoord);
    float technique = texture2D(techniqueTerm, texCoord).r;
    if (truth.z == 0.0) {
        gl_FragColor = vec4(kNothingSeen, 1.0);
        return;
    }
    vec3 grey = vec3(0.2 + 0.45 * truth.x);
    float error = technique - truth.x;
    if (truth.y == 0.0 || abs(error) <= kNeutral) {
        gl_FragColor = vec4(grey, 1.0);
        return;
    }
    float strength = 0.35 + 0.65 * clamp(abs(error) / 0.5, 0.0, 1.0);
    gl_FragColor = vec4(mix(grey, error > 0.0 ? kTooLight : kTooDark, strength), 1.0);
}
