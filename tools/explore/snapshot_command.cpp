#include "explore/snapshot_command.h"

std::string snapshotCommand(const Explorer& explorer) {
    return "velmora-snapshot --time " + std::to_string(explorer.lightMilliseconds) + " --view " +
           pipelineViewName(explorer.view) + " --bound " + shadowBoundName(explorer.bound);
}
