// GLUT's solid cube and sphere as buffers, with GLUT's vertices, normals and drawing order:
// the cube's faces as two triangles each, the sphere as one triangle strip a stack.

#include "web/web_gl.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Positions and normals interleaved, six floats a vertex, with the index parts to draw.
struct Solid {
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLenum mode = GL_TRIANGLES;
    GLsizei parts = 1;
    GLsizei indicesPerPart = 0;
};

Solid uploaded(const std::vector<float>& vertices, const std::vector<GLushort>& indices,
               GLenum mode, GLsizei parts) {
    Solid solid;
    solid.mode = mode;
    solid.parts = parts;
    solid.indicesPerPart = static_cast<GLsizei>(indices.size()) / parts;
    glGenBuffers(1, &solid.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, solid.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenBuffers(1, &solid.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, solid.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return solid;
}

void drawSolid(const Solid& solid) {
    glBindBuffer(GL_ARRAY_BUFFER, solid.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, solid.indexBuffer);
    const GLsizei stride = 6 * sizeof(float);
    glEnableVertexAttribArray(kVertexAttribute);
    glVertexAttribPointer(kVertexAttribute, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(kNormalAttribute);
    glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // The colour is GL's current one; GLUT's solids give no texture coordinates.
    glDisableVertexAttribArray(kColourAttribute);
    glVertexAttrib4fv(kColourAttribute, webCurrentColour().data());
    glDisableVertexAttribArray(kTexCoordAttribute);
    glVertexAttrib4f(kTexCoordAttribute, 0.0f, 0.0f, 0.0f, 1.0f);
    webPrepareDraw();
    for (GLsizei part = 0; part < solid.parts; ++part) {
        const size_t offset = static_cast<size_t>(part) * solid.indicesPerPart * sizeof(GLushort);
        glDrawElements(solid.mode, solid.indicesPerPart, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(offset));
    }
    webFinishDraw();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

Solid cube(float size) {
    const float corners[8][3] = {{.5f, .5f, .5f},   {-.5f, .5f, .5f},  {-.5f, -.5f, .5f},
                                 {.5f, -.5f, .5f},  {.5f, -.5f, -.5f}, {.5f, .5f, -.5f},
                                 {-.5f, .5f, -.5f}, {-.5f, -.5f, -.5f}};
    const float normals[6][3] = {{0, 0, 1},  {1, 0, 0},  {0, 1, 0},
                                 {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    const int faces[6][4] = {{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 1},
                             {1, 6, 7, 2}, {7, 4, 3, 2}, {4, 7, 6, 5}};
    std::vector<float> vertices;
    std::vector<GLushort> indices;
    for (int face = 0; face < 6; ++face) {
        for (int corner : faces[face]) {
            for (int axis = 0; axis < 3; ++axis) vertices.push_back(size * corners[corner][axis]);
            for (int axis = 0; axis < 3; ++axis) vertices.push_back(normals[face][axis]);
        }
        for (int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<GLushort>(4 * face + corner));
    }
    return uploaded(vertices, indices, GL_TRIANGLES, 1);
}

// Sines and cosines of n steps round a circle, or half of one, the first entry repeated at
// the end (or the half circle's end exactly); a negative n goes the other way round.
void circleTable(int n, bool halfCircle, std::vector<float>* sines, std::vector<float>* cosines) {
    const int size = std::abs(n);
    const float angle =
        (halfCircle ? 1 : 2) * static_cast<float>(M_PI) / static_cast<float>(n == 0 ? 1 : n);
    sines->assign(size + 1, 0.0f);
    cosines->assign(size + 1, 1.0f);
    for (int i = 1; i < size; ++i) {
        (*sines)[i] = static_cast<float>(std::sin(angle * i));
        (*cosines)[i] = static_cast<float>(std::cos(angle * i));
    }
    (*sines)[size] = halfCircle ? 0.0f : (*sines)[0];
    (*cosines)[size] = halfCircle ? -1.0f : (*cosines)[0];
}

Solid sphere(float radius, int slices, int stacks) {
    std::vector<float> sin1, cos1, sin2, cos2;
    circleTable(-slices, false, &sin1, &cos1);
    circleTable(stacks, true, &sin2, &cos2);
    std::vector<float> vertices;
    auto add = [&vertices, radius](float x, float y, float z) {
        for (float v : {x * radius, y * radius, z * radius, x, y, z}) vertices.push_back(v);
    };
    add(0.0f, 0.0f, 1.0f);
    for (int i = 1; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) add(cos1[j] * sin2[i], sin1[j] * sin2[i], cos2[i]);
    }
    add(0.0f, 0.0f, -1.0f);
    const int last = slices * (stacks - 1) + 1;

    std::vector<GLushort> indices;
    auto pair = [&indices](int a, int b) {
        indices.push_back(static_cast<GLushort>(a));
        indices.push_back(static_cast<GLushort>(b));
    };
    for (int j = 0; j < slices; ++j) pair(j + 1, 0);
    pair(1, 0);
    for (int i = 0; i < stacks - 2; ++i) {
        const int offset = 1 + i * slices;
        for (int j = 0; j < slices; ++j) pair(offset + j + slices, offset + j);
        pair(offset + slices, offset);
    }
    const int offset = 1 + (stacks - 2) * slices;
    for (int j = 0; j < slices; ++j) pair(last, offset + j);
    pair(last, offset);
    return uploaded(vertices, indices, GL_TRIANGLE_STRIP, stacks);
}

}  // namespace

void glutSolidCube(double size) {
    static std::map<float, Solid> made;
    const float key = static_cast<float>(size);
    auto found = made.find(key);
    if (found == made.end()) found = made.emplace(key, cube(key)).first;
    drawSolid(found->second);
}

void glutSolidSphere(double radius, GLint slices, GLint stacks) {
    if (slices == 0 || stacks < 2) return;
    static std::map<std::pair<float, std::pair<int, int>>, Solid> made;
    const auto key = std::make_pair(static_cast<float>(radius), std::make_pair(slices, stacks));
    auto found = made.find(key);
    if (found == made.end()) found = made.emplace(key, sphere(key.first, slices, stacks)).first;
    drawSolid(found->second);
}
