#include "explore/snapshot_command.h"

std::string snapshotCommand(const Explorer& explorer) {
    const ViewLayout layout = explorerLayout(explorer);
    std::string command = std::string(snapshotProgram()) + " --time " +
                          std::to_string(explorer.lightMilliseconds) + " --view " +
                          pipelineViewName(explorer.view) + parameterOptions(explorer.parameters) +
                          techniqueOptions(explorer.technique);
    if (!(explorer.orbit == demoOrbit())) command += " --orbit " + orbitText(explorer.orbit);
    if (explorer.windowWidth != kWindowWidth || explorer.windowHeight != kWindowHeight ||
        isMapView(explorer.view)) {
        command += " --size " + std::to_string(explorer.windowWidth) + "x" +
                   std::to_string(explorer.windowHeight);
    }
    if (layout.split) command += " --split";
    if (showsLight(layout)) command += " --show-light";
    if (showsInset(layout))
        command += std::string(" --inset ") + pipelineViewName(layout.insetView);
    if (layout.probe) command += " --probe " + probePixelText(layout.probePixel);
    return command;
}
