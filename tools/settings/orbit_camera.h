#pragma once

#include "app/frame.h"

#include <array>
#include <string>

// The tools' camera: it circles cameraTarget, the centre the demo's camera looks at, at an
// angle round the vertical, a height angle and a distance. The angles are held in the degrees
// the command line gives, so that what a command line says is what was drawn, to the bit.
struct Orbit {
    double azimuth;    // degrees round the vertical axis, from +x towards +z
    double elevation;  // degrees above the horizontal
    double distance;   // world units from cameraTarget
};

// Limits that keep the scene in view, clear of the near plane, and the camera above the
// ground.
constexpr double kOrbitNearest = 22.0;
constexpr double kOrbitFarthest = 160.0;
constexpr double kOrbitLowestDegrees = 10.0;
constexpr double kOrbitHighestDegrees = 85.0;

// The demo's camera, at cameraEye.
Orbit demoOrbit();

bool operator==(const Orbit& a, const Orbit& b);

// "AZ,EL,DIST" as --orbit takes it: each number the shortest decimal that reads back as the
// same double.
std::string orbitText(const Orbit& orbit);

// The orbit that text in that form gives; false if it is not three numbers, or the elevation
// or the distance lies outside the limits above. Any azimuth is taken as it stands.
bool parseOrbit(const std::string& text, Orbit* orbit);

// Where the camera stands; for demoOrbit, cameraEye exactly.
std::array<float, 3> orbitEye(const Orbit& orbit);

// The orbit after the mouse is dragged by dx pixels to the right and dy pixels down: the
// scene turns with the mouse, and dragging down raises the camera.
Orbit draggedOrbit(const Orbit& orbit, int dx, int dy);

// The orbit after steps of the wheel or of + and -: positive steps come nearer.
Orbit zoomedOrbit(const Orbit& orbit, int steps);

// The camera pass for a window of that size: the viewport fills it at the window's aspect,
// and neither field of view is narrower than the demo's: a window wider than 4:3 keeps the
// demo's vertical field and widens the horizontal one, a narrower one keeps the horizontal
// field and widens the vertical one, so that the scene stays in view, never cropped or
// stretched. For the demo's orbit and window, demoCameraView() exactly.
CameraView orbitCameraView(const Orbit& orbit, int windowWidth, int windowHeight);

// The angle round the vertical axis through the world's origin, which the light circles, in
// radians from +x towards +z, of the ground point the camera sees through the window pixel
// (x, y), counted from the top-left corner as GLUT gives the pointer. A ray that never meets
// the ground plane, above the horizon, gives the angle of its own direction, as if it met the
// ground far off.
double groundAngleThrough(const CameraView& camera, int x, int y);
