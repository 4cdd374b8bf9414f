#version 120

// Light pass: the scene, then the spot ring, seen from the light. The depth stored is the
// light's eye-space distance over the far plane, the w the lighting pass gets from the shadow
// unit's texture matrix, not the clip z / w (the technique guide's "How a frame is drawn", step 1).

// A constant to the demo; the tools load the line marked "live" as a uniform of the same
// value, which they set.
const float lightFarPlane = 500.0;  // live

varying float lightDepth;

void main()
{
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;
    lightDepth = -eyePosition.z / lightFarPlane;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
