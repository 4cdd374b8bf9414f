// The probe's plot: the bounds as curves over the receiver's depth in the panel, the pixel's
// own depth marked where the printed line puts it on the axis.

#include "explore_fixture.h"

#include <cstdio>
#include <string>

namespace {

// What the probe's line prints of the depth, the moments and Chebyshev's bound.
struct PrintedProbe {
    double depth = 0.0;
    double mean = 0.0;
    double variance = 0.0;
    double chebyshev = 0.0;
};

bool readProbeLine(const std::string& output, const std::string& pixel, PrintedProbe* probe) {
    const size_t at = output.rfind("probe " + pixel + ": d ");
    return at != std::string::npos &&
           std::sscanf(output.c_str() + at,
                       "probe %*d,%*d: d %lf mean %lf variance %lf chebyshev %lf", &probe->depth,
                       &probe->mean, &probe->variance, &probe->chebyshev) == 4;
}

// The plot as the panel shows it: its black rectangle, which nothing else in the panel is,
// the column of the white line that marks the receiver's depth, and the rows of Chebyshev's
// orange curve beside it.
struct ShownPlot {
    int left = -1, right = -1, top = -1, bottom = -1;
    int depthColumn = -1;
    double chebyshevRow = -1.0;
};

bool isOrange(const unsigned char* rgb) {
    return rgb[0] > 150 && rgb[1] > 0.4 * rgb[0] && rgb[1] < 0.7 * rgb[0] && rgb[2] < 40;
}

ShownPlot findPlot(const RgbPicture& picture, const PanelRectangle& panel) {
    ShownPlot plot;
    for (int y = panel.top; y < panel.top + panel.height && y < picture.height; ++y) {
        for (int x = panel.left; x < panel.left + panel.width && x < picture.width; ++x) {
            const unsigned char* rgb = pixelFromTop(picture, x, y);
            if (rgb[0] != 0 || rgb[1] != 0 || rgb[2] != 0) continue;
            if (plot.left < 0 || x < plot.left) plot.left = x;
            plot.right = std::max(plot.right, x);
            if (plot.top < 0) plot.top = y;
            plot.bottom = y;
        }
    }
    if (plot.left < 0) return plot;
    int most = 0;
    for (int x = plot.left; x <= plot.right; ++x) {
        int white = 0;
        for (int y = plot.top; y <= plot.bottom; ++y) {
            const unsigned char* rgb = pixelFromTop(picture, x, y);
            white += rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
        }
        if (white > most) {
            most = white;
            plot.depthColumn = x;
        }
    }
    if (most * 2 < plot.bottom - plot.top) plot.depthColumn = -1;
    double rows = 0.0;
    int count = 0;
    for (int x : {plot.depthColumn - 1, plot.depthColumn + 1}) {
        for (int y = plot.top; y <= plot.bottom && x >= plot.left; ++y) {
            if (!isOrange(pixelFromTop(picture, x, y))) continue;
            rows += y;
            ++count;
        }
    }
    if (count > 0) plot.chebyshevRow = rows / count;
    return plot;
}

// At a penumbra pixel behind the moments' mean and at a lit one in front of it: the white line
// stands where the printed depth falls on the axis, which spans four standard deviations round
// the printed mean, or 1.25 times the depth's distance from it, whichever is more; Chebyshev's
// curve crosses it at the printed bound, on a scale from 1 at the top to 0 at the bottom.
TEST_F(PanelTest, TheProbesPlotMarksTheReceiversDepthOnTheAxis) {
    start({"--time", "8000", "--probe", "735,215"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    int lastColumn = -1;
    for (const std::string pixel : {"735,215", "700,230"}) {
        SCOPED_TRACE(pixel);
        if (pixel != "735,215") {
            pointerAt({std::stoi(pixel), std::stoi(pixel.substr(pixel.find(',') + 1))});
            if (HasFatalFailure()) return;
            ASSERT_EQ(xdotool("click 3"), 0);
        }
        ASSERT_TRUE(waitForOutput(explorer, "probe " + pixel + ": d ", kShowTimeout))
            << explorer.output;
        readPrintedOutput(explorer);
        PrintedProbe printed;
        ASSERT_TRUE(readProbeLine(explorer.output, pixel, &printed)) << explorer.output;
        const PanelRectangle shown = panel();
        ASSERT_GT(shown.width, 0) << explorer.output;
        // The probe's section is at the panel's foot: the wheel over the panel scrolls to it.
        pointerAt({shown.left + shown.width / 2, shown.top + shown.height / 2});
        if (HasFatalFailure()) return;
        ASSERT_EQ(xdotool("click --repeat 40 --delay 20 5"), 0);
        const double sigma = std::sqrt(printed.variance);
        const double reach = std::max(4.0 * sigma, 1.25 * std::abs(printed.depth - printed.mean));
        const double along = (printed.depth - (printed.mean - reach)) / (2.0 * reach);
        ShownPlot plot;
        double expected = 0.0;
        grabUntil([&](const RgbPicture& p) {
            plot = findPlot(p, shown);
            expected = plot.left + along * (plot.right - plot.left);
            return plot.depthColumn >= 0 && std::abs(plot.depthColumn - expected) <= 1.5 &&
                   plot.depthColumn != lastColumn;
        });
        ASSERT_GE(plot.depthColumn, 0) << "no plot with a depth marker in the panel";
        EXPECT_GT(plot.right - plot.left, shown.width / 2);
        EXPECT_NEAR(plot.depthColumn, expected, 1.5);
        const double height = plot.bottom - plot.top;
        EXPECT_NEAR(plot.chebyshevRow, plot.top + (1.0 - printed.chebyshev) * height, 4.0);
        lastColumn = plot.depthColumn;
    }
}

}  // namespace
