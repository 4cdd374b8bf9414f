#include "bench/camera_variants.h"

#include "bench/bench_figures.h"
#include "bench/gl_errors.h"
#include "bench/thread_count.h"
#include "command_line/exit_status.h"
#include "settings/whole_number.h"
#include "window/live_uniforms.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "gpu/pass_record.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One lighting program to time, with the demo's other programs and targets.
struct CameraVariant {
    std::string name;
    ShadowPasses passes;
};

// Each case times this many camera passes between two glFinish calls, so that the clock's
// start and stop are a small part of it.
constexpr int kPassesPerCase = 8;

// The bench's two light angles, 2.5 and 6 radians round the circle, by turns.
constexpr std::int64_t kLightMilliseconds[] = {5000, 12000};

// The demo's lighting shader with its crease test's constant off, or "" if it has none.
std::string withoutCreaseTest(const std::string& text) {
    const char* const on = "creaseTest = true;";
    const size_t at = text.find(on);
    if (at == std::string::npos) return "";
    std::string off = text;
    off.replace(at, std::strlen(on), "creaseTest = false;");
    return off;
}

// The demo's records with the lighting program built from the vertex shader and fragmentText,
// and the locations the camera pass sets; false, with the driver's log printed, if it fails.
bool buildVariant(const std::string& name, const std::string& fragmentText,
                  std::vector<CameraVariant>* variants) {
    CameraVariant variant{name, demoShadowPasses()};
    ShadowPrograms& r = variant.passes.programs;
    const std::string fragmentName = name + " (" + kLightingShaderFiles.fragment + ")";
    r.lightingProgram = linkShaderProgram(
        compileShaderFile(kLightingShaderFiles.vertex, GL_VERTEX_SHADER_ARB),
        kLightingShaderFiles.vertex,
        compileShaderText(fragmentName.c_str(), fragmentText.c_str(), GL_FRAGMENT_SHADER_ARB),
        fragmentName.c_str());
    if (!shaderProgramLinked(r.lightingProgram)) return false;
    const auto locate = glEntryPoints.glGetUniformLocationARB;
    r.shadowMapLoc = locate(r.lightingProgram, "ShadowMap");
    r.xPixelOffsetLoc = locate(r.lightingProgram, "xPixelOffset");
    r.yPixelOffsetLoc = locate(r.lightingProgram, "yPixelOffset");
    variants->push_back(variant);
    return true;
}

// The demo's lighting shader as the demo and as the tools compile it, each with the crease
// test on and off, then each file given as the demo would compile it.
bool buildVariants(const std::vector<std::string>& files, std::vector<CameraVariant>* variants) {
    const ShaderSourceText demo = readShaderSourceText(kLightingShaderFiles.fragment);
    const std::string off = withoutCreaseTest(demo.text);
    if (demo.status != ShaderFileStatus::read || off.empty()) {
        std::fprintf(stderr, "velmora-bench: %s cannot be read, or has no crease test constant.\n",
                     kLightingShaderFiles.fragment);
        return false;
    }
    bool ok = buildVariant("consts, crease on", demo.text, variants) &&
              buildVariant("consts, crease off", off, variants) &&
              buildVariant("uniforms, crease on", liveShaderText(demo.text), variants) &&
              buildVariant("uniforms, crease off", liveShaderText(demo.text), variants);
    if (ok) {
        const GLhandleARB program = variants->back().passes.programs.lightingProgram;
        applyPass(programRecord(program));
        glEntryPoints.glUniform1iARB(glEntryPoints.glGetUniformLocationARB(program, "creaseTest"),
                                     0);
    }
    for (const std::string& file : files) {
        const ShaderSourceText text = readShaderSourceText(file.c_str());
        if (text.status != ShaderFileStatus::read) {
            std::fprintf(stderr, "velmora-bench: cannot read %s.\n", file.c_str());
            return false;
        }
        ok = ok && buildVariant(file, text.text, variants);
    }
    return ok;
}

void drawCameraPass(CameraVariant* variant) {
    renderCameraPassUnswapped(demoCameraView(), variant->passes);
}

// The camera pass's picture in the back buffer, as bytes.
std::vector<unsigned char> cameraPicture() {
    std::vector<unsigned char> rgb(3 * static_cast<size_t>(kWindowWidth) * kWindowHeight);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// For each variant, the first variant that draws its picture to the byte at every light angle.
std::vector<size_t> samePictures(std::vector<CameraVariant>* variants) {
    std::vector<std::vector<unsigned char>> pictures(variants->size());
    for (const std::int64_t light : kLightMilliseconds) {
        drawFrameUnswapped(light, demoCameraView());
        for (size_t v = 0; v < variants->size(); ++v) {
            drawCameraPass(&(*variants)[v]);
            const std::vector<unsigned char> picture = cameraPicture();
            pictures[v].insert(pictures[v].end(), picture.begin(), picture.end());
        }
    }
    std::vector<size_t> same(variants->size());
    for (size_t v = 0; v < variants->size(); ++v) {
        same[v] = v;
        for (size_t w = 0; w < v && same[v] == v; ++w) {
            if (pictures[w] == pictures[v]) same[v] = w;
        }
    }
    return same;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds a camera pass, each variant once, each round starting one variant further on.
std::vector<double> timeRound(std::vector<CameraVariant>* variants, int round) {
    drawFrameUnswapped(kLightMilliseconds[round % 2], demoCameraView());
    std::vector<double> seconds(variants->size());
    for (size_t k = 0; k < variants->size(); ++k) {
        const size_t v = (static_cast<size_t>(round) + k) % variants->size();
        drawCameraPass(&(*variants)[v]);
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < kPassesPerCase; ++pass) drawCameraPass(&(*variants)[v]);
        glFinish();
        seconds[v] = secondsSince(start) / kPassesPerCase;
    }
    glutMainLoopEvent();
    return seconds;
}

}  // namespace

bool parseCameraOptions(int argc, char** argv, int* rounds, std::vector<std::string>* files) {
    *rounds = kDefaultCameraRounds;
    int first = 2;
    if (argc > 2 && std::strncmp(argv[2], "-", 1) != 0 &&
        parseWholeNumber(argv[2], 1, 1000, rounds)) {
        first = 3;
    }
    for (int i = first; i < argc; ++i) {
        if (argv[i][0] == '-' || argv[i][0] == '\0') {
            std::fprintf(stderr,
                         "velmora-bench: usage: velmora-bench --camera [ROUNDS] [FILE...], "
                         "ROUNDS a whole number from 1 to 1000 (default %d), each FILE a "
                         "lighting fragment shader to time beside the demo's.\n",
                         kDefaultCameraRounds);
            return false;
        }
        files->push_back(argv[i]);
    }
    return true;
}

int runCameraVariants(int rounds, const std::vector<std::string>& files) {
    std::vector<CameraVariant> variants;
    if (!buildVariants(files, &variants)) return kFailed;
    const std::vector<size_t> same = samePictures(&variants);
    for (int warm = 0; warm < 2; ++warm) timeRound(&variants, warm);
    std::vector<std::vector<double>> timed;
    for (int round = 0; round < rounds; ++round) timed.push_back(timeRound(&variants, round));
    if (!timedPassesLeftNoGlError("pass")) return kFailed;
    const char* threads = std::getenv("LP_NUM_THREADS");
    int nameWidth = 0;
    for (const CameraVariant& variant : variants) {
        nameWidth = std::max(nameWidth, static_cast<int>(variant.name.size()));
    }
    std::printf(
        "Camera pass alone: %d rounds of %d passes a variant, the light at 5 s or 12 s by turns\n"
        "(llvmpipe threads: %d running, LP_NUM_THREADS %s; %ld CPUs online); medians, the\n"
        "ratios taken within each round; the picture compared to the byte at both angles.\n"
        "%-*s %9s %10s  %s\n",
        rounds, kPassesPerCase, countThreadsNamed("llvmpipe"), threads ? threads : "unset",
        countOnlineCpus(), nameWidth, "variant", "ms", "/ demo's", "picture");
    for (size_t v = 0; v < variants.size(); ++v) {
        const double ms =
            medianOverRounds(timed, [&](const std::vector<double>& r) { return r[v]; }) * 1000;
        const double ratio =
            medianOverRounds(timed, [&](const std::vector<double>& r) { return r[v] / r[0]; });
        const std::string picture =
            same[v] == v ? "its own" : "the same as " + variants[same[v]].name;
        std::printf("%-*s %9.3f %10.3f  %s\n", nameWidth, variants[v].name.c_str(), ms, ratio,
                    picture.c_str());
    }
    return 0;
}
