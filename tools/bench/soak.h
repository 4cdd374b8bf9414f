#pragma once

// velmora-bench --soak: many frames round the light's circle, failing on any GL error or on
// growth of the memory in use.

constexpr int kDefaultSoakFrames = 3000;
// 40 ms of clock a frame: the light goes once round in some 315 frames.
constexpr int kSoakStepMilliseconds = 40;

// Renders that many frames in the open demo window and prints what it found; returns
// the exit status, 1 on a GL error or on growth.
int runSoak(int frames);
