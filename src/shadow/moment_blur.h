#pragma once

// An orthographic frame of x from -512 to 512 and y from -384 to 384, near 1 and far 200,
// which spans any viewport exactly; the identity modelview and the colour white.
void setScreenOrtho();

// A quad over the whole screen frame at z = 0, with texture coordinates (0, 0) to (1, 1).
void drawScreenQuad();

// Blurs the moment texture along x into the half-size blur target, then along y back into
// level 0 of the moment texture.
void blurMomentTexture();
