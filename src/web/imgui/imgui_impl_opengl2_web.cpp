/*
 * Each function forwards straight to its OpenGL 3 counterpart, keeping no state here.
 */
#include "imgui_impl_opengl2.h"

#include "imgui_impl_opengl3.h"

// The renderer heads its shaders with this line, GLSL ES 3.00, which WebGL 2 accepts.
bool ImGui_ImplOpenGL2_Init() { return ImGui_ImplOpenGL3_Init("#version 300 es"); }

void ImGui_ImplOpenGL2_Shutdown() { ImGui_ImplOpenGL3_Shutdown(); }

void ImGui_ImplOpenGL2_NewFrame() { ImGui_ImplOpenGL3_NewFrame(); }

void ImGui_ImplOpenGL2_RenderDrawData(ImDrawData* drawData) {
    ImGui_ImplOpenGL3_RenderDrawData(drawData);
}
