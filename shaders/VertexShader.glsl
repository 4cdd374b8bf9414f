#version 120

// Camera pass: each point's place in the shadow map, and what the diffuse term needs.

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

    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
