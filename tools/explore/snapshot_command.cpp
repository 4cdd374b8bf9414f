#include "explore/snapshot_command.h"

#include "command_line/view_options.h"

std::string snapshotCommand(const Explorer& explorer) {
    const ViewLayout layout = explorerLayout(explorer);
    std::string command = std::string(snapshotProgram()) + " --time " +
                          std::to_string(explorer.lightMilliseconds) + " --view " +
                          pipelineViewName(layout.view) + parameterOptions(layout.parameters) +
                          techniqueOptions(layout.technique);
    if (!(explorer.orbit == demoOrbit())) command += " --orbit " + orbitText(explorer.orbit);
    if (explorer.sceneWidth != kWindowWidth || explorer.sceneHeight != kWindowHeight ||
        isMapView(explorer.view)) {
        command += " --size " + std::to_string(explorer.sceneWidth) + "x" +
                   std::to_string(explorer.sceneHeight);
    }
    if (layout.split) command += " --split";
    if (layout.split && layout.seam >= 0) command += " --seam " + std::to_string(layout.seam);
    const std::string reference = referenceText(layout.reference);
    const bool comparing = layout.split || layout.view == PipelineView::difference;
    if (comparing && !reference.empty()) command += " --reference " + reference;
    if (showsLight(layout)) command += " --show-light";
    if (showsInset(layout))
        command += std::string(" --inset ") + pipelineViewName(layout.insetView);
    if (layout.probe) command += " --probe " + probePixelText(layout.probePixel);
    if (layout.loupe) command += " --loupe " + loupeText(layout);
    return command;
}
