#version 120

// Camera pass: each point's place in the shadow map, what the diffuse term needs, and the
// surface colour ready for the display.

varying vec4 shadowCoord;  // light clip space biased to [0, 1], before the divide by w
varying vec3 normal;       // eye space
varying vec3 toLight;      // eye space, unnormalised: it interpolates exactly

void main()
{
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;

    // The shadow unit's texture matrix maps an object-space vertex into the light's biased
    // clip space; its w is the light's eye-space depth of the vertex.
    shadowCoord = gl_TextureMatrix[7] * gl_Vertex;
    normal = gl_NormalMatrix * gl_Normal;
    toLight = gl_LightSource[0].position.xyz - eyePosition.xyz;

    // The surface colour in the display's encoding, a power of 1 / 2.2; the fragment shader
    // multiplies it by the encoded light, which makes the encoded product.
    gl_FrontColor = vec4(pow(gl_Color.rgb, vec3(1.0 / 2.2)), gl_Color.a);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
