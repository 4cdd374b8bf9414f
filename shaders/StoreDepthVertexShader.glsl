#version 120

// Light pass: the scene, then the spot ring, seen from the light.
//
// The depth stored is the light's eye-space distance over the far plane, not the clip
// z / w: that nonlinear value squeezes the whole scene into a sliver just below 1, where
// single-precision variances are noise. The linear depth is the w that the lighting pass
// gets from the shadow unit's texture matrix, so both passes measure the same quantity.
// The cleared white (1.0) is the far plane; the ring, 5.1 units out, lies in front of
// everything the light can see.

const float kFarPlane = 500.0;

varying float lightDepth;

void main()
{
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;
    lightDepth = -eyePosition.z / kFarPlane;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
