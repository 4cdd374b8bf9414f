/*
 * Checks the renderer's helpers that work on plain values and files, with no test opening a window
 * or making a GL call itself. The clock and light tests follow one path: int readings go into
 * advanceFrameClock, and the 64-bit time it returns goes into lightCircleX and lightCircleZ. The
 * shader source tests share a fixture that gives each test its own temporary file, written before
 * it is read back. The remaining tests compare version checks, spot mask corners and matrix
 * products with expected values, and share no state.
 */
#include "app/frame.h"
#include "gpu/gpu.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/spot_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The light turns one radian in 2000 ms on a circle of radius 50, so the angle is the time over
// 2000: pi * 1000 ms gives pi / 2, where x is 0 and z is 50.
TEST(LightCircle, QuarterAndHalfTurns) {
    struct Case {
        int elapsedMilliseconds;
        double x, z;
    };
    const Case cases[] = {
        {0, 50, 0},
        {static_cast<int>(kPi * 1000), 0, 50},       // a quarter turn after pi seconds
        {static_cast<int>(2 * kPi * 1000), -50, 0},  // half a turn after 2 pi seconds
        {static_cast<int>(3 * kPi * 1000), 0, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMilliseconds);
        // A millisecond of truncation moves the light by 50 / 2000 units at most.
        EXPECT_NEAR(lightCircleX(c.elapsedMilliseconds), c.x, 0.03);
        // The cast to int drops up to a millisecond, which is 0.025 units of arc; 0.03 leaves a
        // little over for float rounding.
        EXPECT_NEAR(lightCircleZ(c.elapsedMilliseconds), c.z, 0.03);
    }
    // Time 0 loses nothing to truncation, and the cosine and sine of 0 are exact, so these need no
    // tolerance.
    EXPECT_EQ(lightCircleX(0), 50.0f);
    EXPECT_EQ(lightCircleZ(0), 0.0f);
}

// Readings of GLUT's int clock, fed one after another from start-up, and the elapsed times
// the frames must see.
struct ClockCase {
    const char* what;
    std::vector<int> readings;
    // One entry for each reading, in the same order: the vectors are compared whole, so a length
    // mismatch fails too.
    std::vector<std::int64_t> elapsed;
};

TEST(FrameClock, CarriesTheIntClockOnIn64Bits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Taking 2^32 off a time beyond the int's range gives the reading a wrapped int shows:
    // 3000000000 becomes -1294967296.
    constexpr std::int64_t kWrap = std::int64_t{1} << 32;
    // A step back must lower the elapsed time, not count as a wrap: 5000 then 3000 gives 3000, not
    // 3000 + 2^32. The forward steps here all stay under 2^31, which is what lets a wrap be told
    // from a step back.
    const ClockCase cases[] = {
        {"a few frames from start-up", {0, 16, 16, 33}, {0, 16, 16, 33}},
        {"across the wrap after 24.8 days",
         {kMax - 1, kMax, kMin, kMin + 1},
         {std::int64_t{kMax} - 1, kMax, std::int64_t{kMax} + 1, std::int64_t{kMax} + 2}},
        {"a reading that goes back", {5000, 3000, 3000, 0}, {5000, 3000, 3000, 0}},
        {"on past the int's range in steps of a billion",
         {0, 1000000000, 2000000000, static_cast<int>(3000000000 - kWrap),
          static_cast<int>(4000000000 - kWrap)},
         {0, 1000000000, 2000000000, 3000000000, 4000000000}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh clock, because the result depends on the reading before.
        FrameClock clock;
        std::vector<std::int64_t> elapsed;
        for (const int reading : c.readings) elapsed.push_back(advanceFrameClock(&clock, reading));
        EXPECT_EQ(elapsed, c.elapsed);
    }
}

// Across the wrap the light moves on by a millisecond's arc, 50 / 2000 units, not by a jump.
TEST(FrameClock, LightPathStaysContinuousAcrossTheWrap) {
    FrameClock clock;
    // Starting 3 ms short of the int's maximum puts the wrap at the fourth of the six steps, with
    // steps on both sides of it.
    advanceFrameClock(&clock, std::numeric_limits<int>::max() - 3);
    float x = lightCircleX(clock.elapsedMilliseconds);
    float z = lightCircleZ(clock.elapsedMilliseconds);
    for (int step = 0; step < 6; ++step) {
        // The addition is done unsigned because adding 1 to the largest int would overflow, which
        // is undefined. The loop relies on advanceFrameClock storing each reading in lastReading.
        const int reading = static_cast<int>(
            static_cast<std::uint32_t>(static_cast<std::uint32_t>(clock.lastReading) + 1u));
        const std::int64_t elapsed = advanceFrameClock(&clock, reading);
        const float nextX = lightCircleX(elapsed);
        const float nextZ = lightCircleZ(elapsed);
        EXPECT_LT(std::hypot(nextX - x, nextZ - z), 0.03) << "reading " << reading;
        x = nextX;
        z = nextZ;
    }
    EXPECT_GT(clock.elapsedMilliseconds, std::numeric_limits<int>::max());
}

TEST(GlSupport, NamesEachMissingExtensionAndOldVersions) {
    const std::string all =
        "GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader "
        "GL_EXT_framebuffer_object GL_ARB_texture_float GL_ARB_shader_texture_lod";
    EXPECT_TRUE(
        missingGlSupport(all.c_str(), "4.5 (Compatibility Profile) Mesa 22.3.6", "4.50").empty());
    // Exactly 1.4 and 1.20 are the lowest versions that pass.
    EXPECT_TRUE(missingGlSupport(all.c_str(), "1.4", "1.20").empty());

    using Names = std::vector<std::string>;
    EXPECT_EQ(missingGlSupport(all.c_str(), "1.3 Mesa", "1.20"), Names{"OpenGL 1.4"});
    // A null version string counts as too old and is reported under the same name.
    EXPECT_EQ(missingGlSupport(all.c_str(), nullptr, "1.20"), Names{"OpenGL 1.4"});

    // The shading language's minor version has two digits: 1.10 is older than 1.20.
    struct GlslCase {
        const char* version;
        bool enough;
    };
    const GlslCase glslCases[] = {
        {"1.10", false}, {"1.10 Mesa 22.3.6", false},
        {"1.00", false}, {nullptr, false},
        {"", false},     {"1.20", true},
        {"1.30", true},  {"4.50", true},
    };
    for (const GlslCase& c : glslCases) {
        SCOPED_TRACE(c.version ? c.version : "(none)");
        EXPECT_EQ(missingGlSupport(all.c_str(), "2.1", c.version),
                  c.enough ? Names{} : Names{"GLSL 1.20"});
    }

    // A longer name that starts with a required one does not count for it.
    const std::string lookalike =
        "GL_ARB_multitexture GL_ARB_shader_objects_extra "
        "GL_ARB_vertex_shader GL_ARB_fragment_shader "
        "GL_EXT_framebuffer_object_blit GL_ARB_texture_float "
        "GL_ARB_shader_texture_lod";
    // The comparison covers the order of the names as well. The parentheses keep the macro from
    // splitting its argument at the comma inside the braces.
    EXPECT_EQ(missingGlSupport(lookalike.c_str(), "2.1", "1.20"),
              (Names{"GL_ARB_shader_objects", "GL_EXT_framebuffer_object"}));
    EXPECT_EQ(missingGlSupport("", "2.1", "1.20").size(), 7u);
    // Null strings report everything: the seven extensions plus the two version names make nine.
    EXPECT_EQ(missingGlSupport(nullptr, nullptr, nullptr).size(), 9u);
}

// Gives each test a path of its own, built from the seed and the test's name, so tests do not
// overwrite each other's file. SetUp only forms the path; the file exists once write is called.
class ShaderSourceFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = (std::filesystem::temp_directory_path() /
                ("velmora-source-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
    }
    // The result is ignored, since a test may never have created the file.
    void TearDown() override { std::remove(path.c_str()); }
    // Opening truncates, so each call replaces the earlier content. The temporary stream closes at
    // the end of the statement, so the bytes are on file before the next read, and binary mode
    // keeps them unaltered.
    void write(const std::string& content) { std::ofstream(path, std::ios::binary) << content; }
    std::string path;
};

TEST_F(ShaderSourceFile, TextEndsAtTheFirstZeroByte) {
    struct Case {
        std::string content;
        std::string text;
    };
    // Content with a zero byte needs its length spelled out, or std::string would stop at the
    // zero: 15 bytes of text, the zero and 16 more make 32. Other odd bytes come through
    // unchanged.
    const Case cases[] = {
        {"", ""},
        {"void main() {}", "void main() {}"},  // no line end
        {std::string("void main() {}\n\0this is not GLSL", 32), "void main() {}\n"},
        {std::string("\0\xff\xfe", 3), ""},
        {"\x01\x02\xff junk", "\x01\x02\xff junk"},
    };
    for (const Case& c : cases) {
        write(c.content);
        const ShaderSourceText source = readShaderSourceText(path.c_str());
        EXPECT_EQ(source.status, ShaderFileStatus::read);
        EXPECT_EQ(source.text, c.text);
    }
}

TEST_F(ShaderSourceFile, RefusesFilesThatDoNotFitTheBuffer) {
    // One byte less than the capacity is the largest file accepted; a file of exactly the capacity
    // is already refused.
    write(std::string(kShaderSourceCapacity - 1, ' '));
    ShaderSourceText source = readShaderSourceText(path.c_str());
    EXPECT_EQ(source.status, ShaderFileStatus::read);
    EXPECT_EQ(source.text.size(), kShaderSourceCapacity - 1);

    for (size_t size :
         {kShaderSourceCapacity, kShaderSourceCapacity + 1, 2 * kShaderSourceCapacity}) {
        write(std::string(size, ' '));
        source = readShaderSourceText(path.c_str());
        EXPECT_EQ(source.status, ShaderFileStatus::tooLarge) << size;
        // A refused file yields no text at all, not a cut-off piece.
        EXPECT_TRUE(source.text.empty());
    }
}

TEST_F(ShaderSourceFile, ReportsAFileThatCannotBeOpened) {
    // Nothing has been written in this test, so the path names no file.
    EXPECT_EQ(readShaderSourceText(path.c_str()).status, ShaderFileStatus::cannotOpen);
}

TEST(SpotMask, ThirtyTwoQuadsClosingTheRing) {
    const std::vector<SpotMaskQuad> quads = spotMaskQuads();
    ASSERT_EQ(quads.size(), 32u);

    // The first quad: inner then outer point at angle 0, outer then inner at the first step.
    const float step = static_cast<float>(0.196349540625);
    const SpotMaskQuad& first = quads.front();
    EXPECT_EQ(first[0], (std::array<float, 3>{384.0f, 0.0f, 0.0f}));
    EXPECT_EQ(first[1], (std::array<float, 3>{1024.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(first[2][0], static_cast<float>(std::cos(double(step)) * 1024));
    EXPECT_FLOAT_EQ(first[2][1], static_cast<float>(std::sin(double(step)) * 1024));
    EXPECT_FLOAT_EQ(first[3][0], static_cast<float>(std::cos(double(step)) * 384));
    // The inner edge is scaled by 379 in y but 384 in x, so it is a slightly flat ellipse, while
    // the outer edge is a true circle.
    EXPECT_FLOAT_EQ(first[3][1], static_cast<float>(std::sin(double(step)) * 379));

    for (size_t i = 0; i < quads.size(); ++i) {
        const SpotMaskQuad& quad = quads[i];
        // Consecutive quads share their edge, and each runs counter-clockwise on the map,
        // so it faces the light and survives back-face culling.
        if (i > 0) {
            // Corners run inner start, outer start, outer end, inner end, so 0 and 1 meet the
            // previous quad's 3 and 2. They must match exactly, or a crack could open between the
            // quads.
            EXPECT_EQ(quad[0], quads[i - 1][3]);
            EXPECT_EQ(quad[1], quads[i - 1][2]);
        }
        // The shoelace sum: cross products of successive corners add up to twice the signed area,
        // positive when they run counter-clockwise. The first quad gives about 175,000.
        double twiceArea = 0;
        for (int k = 0; k < 4; ++k) {
            const auto& a = quad[k];
            // The remainder joins the last corner back to the first, closing the outline.
            const auto& b = quad[(k + 1) % 4];
            twiceArea += double(a[0]) * b[1] - double(b[0]) * a[1];
        }
        EXPECT_GT(twiceArea, 0) << "quad " << i;
    }

    // The last quad ends a hair past the full turn, back at the start.
    const SpotMaskQuad& last = quads.back();
    EXPECT_NEAR(last[3][0], 384.0f, 0.01f);
    EXPECT_NEAR(last[3][1], 0.0f, 0.01f);
}

TEST(LightMatrix, BiasTakesClipSpaceToTheUnitCube) {
    const Matrix4d bias = biasMatrix();
    const double corners[2] = {-1.0, 1.0};
    for (double x : corners) {
        for (double y : corners) {
            for (double z : corners) {
                const double in[4] = {x, y, z, 1.0};
                double out[4] = {0, 0, 0, 0};
                for (int row = 0; row < 4; ++row) {
                    // The matrix is stored by columns, as OpenGL expects, so the element at a row
                    // and column is at col * 4 + row. Swapping the two would test the transpose.
                    for (int col = 0; col < 4; ++col) out[row] += bias[col * 4 + row] * in[col];
                }
                EXPECT_DOUBLE_EQ(out[0], (x + 1) / 2);
                EXPECT_DOUBLE_EQ(out[1], (y + 1) / 2);
                EXPECT_DOUBLE_EQ(out[2], (z + 1) / 2);
                // With w kept at 1, x = -1 lands on 0 and x = 1 on 1 with no further division.
                EXPECT_DOUBLE_EQ(out[3], 1.0);
            }
        }
    }
}

}  // namespace
