#pragma once

// The live parameters put into GL for the frames that follow: their uniforms, and the shadow
// targets at their map size.

#include "settings/shadow_parameters.h"

#include "app/frame.h"

// Makes the following frames draw with the parameters and returns the passes they take. At the
// demo's map size the frames use start-up's targets; at another the targets are made at that
// size the first time it is asked for, and those of any other size the tools made before are
// released, so that at most one set besides the demo's is held.
ShadowPasses useShadowParameters(const ShadowParameters& parameters);
