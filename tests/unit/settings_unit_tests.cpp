// What the snapshot and the explorer let the user set, without a window: the live parameters'
// table and the orbit's command-line form.

#include "settings/orbit_camera.h"
#include "settings/shadow_parameters.h"

#include "gpu/gpu.h"
#include "shadow/light_pass.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// The demo's values are the program's: the warp's strength and the map's size.
TEST(ShadowParameters, TheDemosStepsAreTheProgramsValues) {
    const ShadowParameters demo = demoShadowParameters();
    EXPECT_EQ(blurReach(demo), 1.0);
    EXPECT_EQ(warpPowers(demo), kWarpPowers);
    EXPECT_EQ(mapSize(demo).width, kShadowMapSize.width);
    EXPECT_EQ(mapSize(demo).height, kShadowMapSize.height);
    EXPECT_EQ(shadowBound(demo), ShadowBound::creaseFree);
    EXPECT_TRUE(farEdgeMendApplies(demo));
    EXPECT_EQ(parameterOptions(demo), "");
    EXPECT_EQ(changedParametersText(demo), "");
    ShadowParameters changed = demo;
    ASSERT_TRUE(stepParameterByKey(&changed, ']'));
    ASSERT_TRUE(stepParameterByKey(&changed, 'b'));
    EXPECT_EQ(changedParametersText(changed), "blur 1.5, bleed-free");
}

// Each key belongs to one parameter and moves it alone, a step at a time; past either end a
// parameter stays, but the bound goes round its list. Every pair steps one way: the lower
// case back, the upper case on.
TEST(ShadowParameters, EachKeyStepsItsOwnParameter) {
    std::set<unsigned char> keys;
    for (const LiveParameter& live : liveParameters()) {
        if (std::isalpha(live.downKey)) {
            EXPECT_TRUE(std::islower(live.downKey)) << live.label;
            EXPECT_EQ(live.upKey, std::toupper(live.downKey)) << live.label;
        }
        EXPECT_TRUE(keys.insert(live.downKey).second) << live.label;
        EXPECT_TRUE(keys.insert(live.upKey).second) << live.label;
        const size_t index = static_cast<size_t>(live.parameter);
        ShadowParameters stepped = demoShadowParameters();
        for (size_t press = 0; press < live.steps.size() + 2; ++press) {
            const size_t before = stepped.steps[index];
            ASSERT_TRUE(stepParameterByKey(&stepped, live.upKey));
            const size_t expected = before + 1 < live.steps.size() ? before + 1
                                    : live.wraps                   ? 0
                                                                   : before;
            EXPECT_EQ(stepped.steps[index], expected) << live.label;
        }
        ShadowParameters back = demoShadowParameters();
        for (size_t press = 0; press < live.steps.size() + 2; ++press) {
            stepParameterByKey(&back, live.downKey);
        }
        if (!live.wraps) {
            EXPECT_EQ(back.steps[index], 0u) << live.label;
        }
        for (const LiveParameter& other : liveParameters()) {
            if (other.parameter == live.parameter) continue;
            const size_t o = static_cast<size_t>(other.parameter);
            EXPECT_EQ(stepped.steps[o], other.demoStep) << live.label << " moved " << other.label;
        }
    }
    ShadowParameters parameters = demoShadowParameters();
    for (const unsigned char key : {'0', 'v', 'i', 'p', 'r', 'q', 'h', '1', ' '}) {
        EXPECT_FALSE(stepParameterByKey(&parameters, key)) << key;
    }
    EXPECT_TRUE(parameters == demoShadowParameters());
}

struct Spelling {
    ShadowParameter parameter;
    const char* text;
    const char* step;  // the step's name, or null if the text names none
};

TEST(ShadowParameters, CommandLineValuesNameTheirSteps) {
    const Spelling spellings[] = {
        {ShadowParameter::blur, "0.5", "0.5"},
        {ShadowParameter::blur, "0.50", "0.5"},
        {ShadowParameter::blur, "2.0", "2"},
        {ShadowParameter::blur, "0.7", nullptr},
        {ShadowParameter::blur, "-1", nullptr},
        {ShadowParameter::blur, " 1", nullptr},
        {ShadowParameter::cut, ".3", "0.3"},
        {ShadowParameter::cut, "0.25", nullptr},
        {ShadowParameter::warp, "114", "114"},
        {ShadowParameter::warp, "0x14", nullptr},
        {ShadowParameter::warp, "1e2", nullptr},
        {ShadowParameter::map, "1024x768", "1024x768"},
        {ShadowParameter::map, "1024", nullptr},
        {ShadowParameter::map, "512X384", nullptr},
        {ShadowParameter::bound, "plain", "chebyshev"},
        {ShadowParameter::bound, "chebyshev-far", "chebyshev-far"},
        {ShadowParameter::bound, "Bleed-free", nullptr},
    };
    for (const Spelling& spelling : spellings) {
        SCOPED_TRACE(spelling.text);
        const LiveParameter& live = liveParameter(spelling.parameter);
        size_t step = 99;
        const bool named = parseParameterStep(live, spelling.text, &step);
        EXPECT_EQ(named, spelling.step != nullptr);
        if (named && spelling.step) {
            EXPECT_STREQ(live.steps[step].name, spelling.step);
        }
    }
}

// Away from the demo's values the options name each changed parameter in the table's order,
// and read back give the same parameters; the far-edge mend stays only at the full warp.
TEST(ShadowParameters, OptionsSayWhatDiffersFromTheDemo) {
    ShadowParameters parameters = demoShadowParameters();
    stepParameterByKey(&parameters, 'C');
    stepParameterByKey(&parameters, 'C');
    stepParameterByKey(&parameters, ']');
    stepParameterByKey(&parameters, ']');
    stepParameterByKey(&parameters, 'e');
    EXPECT_EQ(parameterOptions(parameters), " --blur 2 --cut 0.3 --warp 80");
    EXPECT_FALSE(farEdgeMendApplies(parameters));
    stepParameterByKey(&parameters, 'B');
    EXPECT_EQ(shadowBound(parameters), ShadowBound::chebyshev);
    EXPECT_EQ(parameterOptions(parameters), " --blur 2 --cut 0.3 --warp 80 --bound chebyshev");
}

// The orbit's text reads back as the same doubles, and so the same camera, for the demo's
// orbit and for orbits dragged and zoomed anywhere within the limits.
TEST(OrbitText, ReadsBackAsTheSameOrbit) {
    std::vector<Orbit> orbits = {demoOrbit(), {30, 40, 80}, {-179.5, 10, 22}, {180, 85, 160}};
    for (int dx = -3000; dx <= 3000; dx += 37) {
        for (int dy = -400; dy <= 400; dy += 53) {
            orbits.push_back(zoomedOrbit(draggedOrbit(demoOrbit(), dx, dy), dx / 500));
        }
    }
    for (const Orbit& orbit : orbits) {
        const std::string text = orbitText(orbit);
        SCOPED_TRACE(text);
        Orbit read{};
        ASSERT_TRUE(parseOrbit(text, &read));
        EXPECT_TRUE(read == orbit);
        EXPECT_EQ(orbitEye(read), orbitEye(orbit));
    }
    EXPECT_EQ(orbitText({30, 40, 80}), "30,40,80");
}

TEST(OrbitText, RefusesWhatTheLimitsOrTheFormLeaveOut) {
    Orbit orbit = demoOrbit();
    for (const char* text : {"30,40", "30,40,80,1", "30,,80", "a,40,80", "30,9.9,80", "30,85.1,80",
                             "30,40,21.9", "30,40,160.5", "30,40,80 ", "30,40,nan", "30,40,inf"}) {
        EXPECT_FALSE(parseOrbit(text, &orbit)) << text;
    }
    EXPECT_TRUE(orbit == demoOrbit());
}

}  // namespace
