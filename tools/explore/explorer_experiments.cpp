#include "explore/explorer_experiments.h"

#include <sstream>

namespace {

// Each is one claim of docs/technique.md, at a time and in a view where it shows, and where a
// held reference or the split puts the state the claim is against beside it.
std::vector<Experiment> allExperiments() {
    return {
        {"The blur's reach sets the penumbra's width",
         "--time 8000 --view visibility --split --reference blur=0 --blur 2",
         "The shadow term at 8 s, split at the middle: on the left the blur held at 0, on the "
         "right twice the demo's reach. Without the blur the back cube's shadow ends in the "
         "map's staircase, one texel wide; at 2 the sphere's and the cubes' edges are twice the "
         "demo's width, in three steps where the taps lie 6 texels apart. `[` and `]` step the "
         "blur."},
        {"A harder cut narrows every edge", "--time 8000 --view visibility --split --cut 0.3",
         "The shadow term at 8 s: on the left the demo's cut of 0.1, on the right 0.3. The cut "
         "maps the bound from [cut, 1] onto [0, 1], so every edge loses a quarter of its width, "
         "(1 - 0.3) / (1 - 0.1) = 0.78 of it, and the bleeding it was meant to hide is not yet "
         "gone. `c` and `C` step the cut."},
        {"The exponential channel stops the bleeding",
         "--time 2000 --view difference --reference warp=0",
         "The demo's shadow term at 2.0 s against the one with the exponential channel off, "
         "held: the red streak that runs down from the front cube's base, where its shadow and "
         "the sphere's overlap, is light that Chebyshev's bound alone lets through and Markov's "
         "bound on the channel takes away; the label counts its pixels. `e` and `E` step the "
         "warp: at 40 most of the streak is gone, from 80 on all of it."},
        {"A finer map gives a narrower penumbra",
         "--time 8000 --view visibility --split --reference map=256x192 --map 2048x1536",
         "The shadow term at 8 s: on the left a 256 x 192 map, on the right 2048 x 1536. The "
         "filter spans the same number of its own map's texels at every size, so the penumbra "
         "shrinks with the texel, along the map's y from some 10 units of ground to under 2. "
         "`m` and `M` step the map."},
        {"The far-edge mend",
         "--time 8000 --view difference --bound chebyshev --reference bound=chebyshev-far "
         "--loupe 590,138,6",
         "Chebyshev's bound alone at 8 s against the same with the far-edge mend, held: the "
         "blue lip along the ground's far edge, inside the back cube's shadow, is light that "
         "the far plane's depth in the filter lets through and the mend takes away. The "
         "magnifier in the corner shows it 6 times as large, and follows the pointer over the "
         "scene. `b` and `B` step the bound."},
        {"The crease test lifts the creases",
         "--time 6300 --view difference --reference bound=bleed-free --orbit -150,40,32",
         "The demo's crease-free bound at 6.3 s against the bleed-free bound, held, the camera "
         "nearer the cubes and the sphere than the demo's: the blue bands along the cubes' "
         "bases, the lower cube's top and the sphere's rim are the false shadow the crease test "
         "lifts, by up to a hundred levels and more, while the shadows' edges stay as they "
         "were. `t`, `u` and `g` step its thresholds; `r` takes the camera back to where it "
         "started."},
        {"What the shader computed at one pixel", "--time 8000 --probe 735,215",
         "A probe on the ground at the edge of the sphere's shadow at 8 s, whose parts the "
         "panel's Probe section lists. The bound used is Chebyshev's, variance / (variance + "
         "(d - mean)^2) of its values; Markov's bound is 1, as no caster stands in front of the "
         "point; and the visibility is (bound - cut) / (1 - cut). A right click elsewhere moves "
         "it."},
        {"A technique against the truth", "--time 3100 --view error --technique pcf",
         "Percentage-closer filtering at its 4 taps against the filtered truth, ray-traced, at "
         "3.1 s: each shadow's edge runs between a band of orange, lighter than the truth, and "
         "one of magenta, darker, as 4 taps read only the middle of the filter's footprint; "
         "grey is within 0.05 of the truth. `k` and `K` step the technique, each judged "
         "against the same truth."},
    };
}

}  // namespace

const std::vector<Experiment>& explorerExperiments() {
    static const std::vector<Experiment> experiments = allExperiments();
    return experiments;
}

std::vector<std::string> experimentWords(const Experiment& experiment) {
    std::istringstream in(experiment.options);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string experimentsList() {
    std::string list;
    for (const Experiment& experiment : explorerExperiments()) {
        list += std::string("- **") + experiment.name + "** (`velmora-snapshot " +
                experiment.options + "`): " + experiment.text + "\n";
    }
    return list;
}
