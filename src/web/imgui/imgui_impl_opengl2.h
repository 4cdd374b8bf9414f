#pragma once

// Dear ImGui's OpenGL 2 renderer as the panel calls it, for the web build: WebGL 2 has no
// fixed pipeline for it, so the calls are the OpenGL 3 renderer's, built for OpenGL ES 3
// (imgui_impl_opengl2_web.cpp).

#include "imgui.h"

IMGUI_IMPL_API bool ImGui_ImplOpenGL2_Init();
IMGUI_IMPL_API void ImGui_ImplOpenGL2_Shutdown();
IMGUI_IMPL_API void ImGui_ImplOpenGL2_NewFrame();
IMGUI_IMPL_API void ImGui_ImplOpenGL2_RenderDrawData(ImDrawData* drawData);
