#version 120

// Blur passes: a quad over the whole target, reading its source through texture set 0.

varying vec2 texCoord;

void main()
{
    texCoord = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
