#version 120

// The truth views' camera pass: each point of the scene in world units, from the shadow unit's
// texture matrix, which the tools load with the identity for this pass, so that it carries the
// scene's object offsets alone.

varying vec3 worldPosition;

void main()
{
    worldPosition = (gl_TextureMatrix[7] * gl_Vertex).xyz;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
