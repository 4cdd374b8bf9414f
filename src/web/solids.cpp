// GLUT's solid cube and sphere as buffers, with GLUT's vertices, normals and drawing order:
// the cube's faces as two triangles each, the sphere's stacks as the triangles of GLUT's
// strip for each, in the strip's order and winding, drawn at once.

#include "web/web_gl.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Positions and normals interleaved, six floats a vertex, and the triangles' indices.
struct Solid {
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indices = 0;
};

Solid uploaded(const std::vector<float>& vertices, const std::vector<GLushort>& indices) {
    Solid solid;
    solid.indices = static_cast<GLsizei>(indices.size());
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
    glDrawElements(GL_TRIANGLES, solid.indices, GL_UNSIGNED_SHORT, nullptr);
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
    return uploaded(vertices, indices);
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

    // One strip a stack, as GLUT draws them.
    std::vector<std::vector<int>> strips(1);
    auto pair = [&strips](int a, int b) {
        strips.back().push_back(a);
        strips.back().push_back(b);
    };
    for (int j = 0; j < slices; ++j) pair(j + 1, 0);
    pair(1, 0);
    for (int i = 0; i < stacks - 2; ++i) {
        strips.emplace_back();
        const int offset = 1 + i * slices;
        for (int j = 0; j < slices; ++j) pair(offset + j + slices, offset + j);
        pair(offset + slices, offset);
    }
    strips.emplace_back();
    const int offset = 1 + (stacks - 2) * slices;
    for (int j = 0; j < slices; ++j) pair(last, offset + j);
    pair(last, offset);

    // A strip's triangle n is (n, n + 1, n + 2), and for odd n (n + 1, n, n + 2), which keeps
    // every triangle's winding; triangles with a repeated vertex cover nothing and are left out.
    std::vector<GLushort> indices;
    for (const std::vector<int>& strip : strips) {
        for (size_t n = 0; n + 2 < strip.size(); ++n) {
            const int a = strip[n % 2 == 0 ? n : n + 1];
            const int b = strip[n % 2 == 0 ? n + 1 : n];
            const int c = strip[n + 2];
            if (a == b || b == c || a == c) continue;
            for (int v : {a, b, c}) indices.push_back(static_cast<GLushort>(v));
        }
    }
    return uploaded(vertices, indices);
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
