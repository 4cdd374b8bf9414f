#pragma once

// Blurs the moment texture along x into the half-size blur target, then along y back into
// level 0 of the moment texture.
void blurMomentTexture();
