#version 120

// Camera pass: each point's place in the shadow map, what the diffuse term needs, and the
// surface colour ready for the display.

varying vec4 shadowCoord;  // light clip space biased to [0, 1]; w is the light's eye depth
varying vec3 normal;       // eye space
varying vec3 toLight;      // eye space, unnormalised: it interpolates exactly

void main()
{
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;
    shadowCoord = gl_TextureMatrix[7] * gl_Vertex;
    normal = gl_NormalMatrix * gl_Normal;
    toLight = gl_LightSource[0].position.xyz - eyePosition.xyz;

    // The surface colour encoded for the display, a power of 1 / 2.2, which the fragment
    // shader multiplies by the encoded light.
    gl_FrontColor = vec4(pow(gl_Color.rgb, vec3(1.0 / 2.2)), gl_Color.a);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
