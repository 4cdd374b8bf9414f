#include "bench/bench_floor.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/scene.h"
#include "scene/viewpoints.h"

#include <GL/freeglut.h>

#include <string>

namespace {

// The pass floor: the demo's frame, every pass with its clear, mipmap rebuild and draw into
// the same targets, but with fragment shaders that do no more than one texture fetch (the
// moment store none: it writes the depth as it comes). What the full frame costs beyond it
// is the shading itself.
const char* const kFloorMomentStoreVertex = R"(#version 120
// The light's eye-space depth over the far plane, as the demo's moment store keeps it.
uniform float lightFarPlane;
varying float lightDepth;
void main()
{
    lightDepth = -(gl_ModelViewMatrix * gl_Vertex).z / lightFarPlane;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

const char* const kFloorMomentStoreFragment = R"(#version 120
// The two moments without the demo's slope term.
varying float lightDepth;
void main()
{
    gl_FragColor = vec4(lightDepth, lightDepth * lightDepth, 0.0, 1.0);
}
)";

const char* const kFloorBlurVertex = R"(#version 120
varying vec2 texCoord;
void main()
{
    texCoord = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

const char* const kFloorBlurFragment = R"(#version 120
// One fetch at the centre tap: the source copied, not blurred.
uniform sampler2D textureSource;
varying vec2 texCoord;
void main()
{
    gl_FragColor = vec4(texture2D(textureSource, texCoord).rgb, 1.0);
}
)";

const char* const kFloorLightingVertex = R"(#version 120
varying vec4 shadowCoord;
void main()
{
    shadowCoord = gl_TextureMatrix[7] * gl_Vertex;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

const char* const kFloorLightingFragment = R"(#version 120
#extension GL_ARB_shader_texture_lod : require
// One fetch of the map's level 0, where the demo's lighting reads it, kept alive by
// darkening the colour with it.
uniform sampler2D ShadowMap;
varying vec4 shadowCoord;
void main()
{
    float moment = texture2DLod(ShadowMap, shadowCoord.xy / shadowCoord.w, 0.0).x;
    gl_FragColor = vec4(gl_Color.rgb * moment, gl_Color.a);
}
)";

// The floor's programs and their own uniform locations, which belong to a program: the floor
// frame draws the demo's targets with them.
ShadowPrograms floorPrograms;

// The floor's texts are the bench's own, so a failure is the driver's: its log is printed
// and the bench stops.
GLhandleARB buildFloorProgram(const char* name, const char* vertexText, const char* fragmentText,
                              bool* ok) {
    const std::string vertexName = std::string("the pass floor's ") + name + " vertex shader";
    const std::string fragmentName = std::string("the pass floor's ") + name + " fragment shader";
    const GLhandleARB program = linkShaderProgram(
        compileShaderText(vertexName.c_str(), vertexText, GL_VERTEX_SHADER_ARB), vertexName.c_str(),
        compileShaderText(fragmentName.c_str(), fragmentText, GL_FRAGMENT_SHADER_ARB),
        fragmentName.c_str());
    *ok = shaderProgramLinked(program) && *ok;
    return program;
}

}  // namespace

// The camera's view of the same scene with none of the shadow work: fixed-function flat
// colour into the window. No frame of this scene can cost less.
void drawBareFrame() {
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::viewport, PassStep::clear, PassStep::program,
                  PassStep::matrices};
    pass.framebuffer = 0;
    pass.viewport = {0, 0, kWindowWidth, kWindowHeight};
    pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    pass.program = 0;
    pass.matrices = perspectiveViewMatrices(cameraEye[0], cameraEye[1], cameraEye[2],
                                            cameraTarget[0], cameraTarget[1], cameraTarget[2]);
    applyPass(pass);
    drawSceneGeometry();
}

bool buildFloorResources() {
    bool ok = true;
    ShadowPrograms& f = floorPrograms;
    f.lightingProgram =
        buildFloorProgram("lighting", kFloorLightingVertex, kFloorLightingFragment, &ok);
    f.momentStoreProgram =
        buildFloorProgram("moment store", kFloorMomentStoreVertex, kFloorMomentStoreFragment, &ok);
    f.blurProgram = buildFloorProgram("blur", kFloorBlurVertex, kFloorBlurFragment, &ok);

    // The floor's shaders leave out the offsets, so those come back as -1, and a uniform
    // call on -1 does nothing.
    const auto locate = glEntryPoints.glGetUniformLocationARB;
    f.shadowMapLoc = locate(f.lightingProgram, "ShadowMap");
    f.xPixelOffsetLoc = locate(f.lightingProgram, "xPixelOffset");
    f.yPixelOffsetLoc = locate(f.lightingProgram, "yPixelOffset");
    f.scaleULoc = locate(f.blurProgram, "ScaleU");
    f.textureSourceLoc = locate(f.blurProgram, "textureSource");
    applyPass(programRecord(f.momentStoreProgram));
    glEntryPoints.glUniform1fARB(locate(f.momentStoreProgram, "lightFarPlane"), kLightFarPlane);
    return ok;
}

void drawFloorFrame(std::int64_t lightMilliseconds) {
    ShadowPasses passes = demoShadowPasses();
    passes.programs = floorPrograms;
    drawFrameUnswapped(lightMilliseconds, demoCameraView(), passes);
}

void drawFloorFrameAndSwap(std::int64_t lightMilliseconds) {
    drawFloorFrame(lightMilliseconds);
    glutSwapBuffers();
}

void drawBareFrameAndSwap() {
    drawBareFrame();
    glutSwapBuffers();
}
