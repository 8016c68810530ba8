#pragma once

#include <string>
#include <vector>

namespace glyphlens {

// What decides where the web view paints: the user's own choice, if any, and the graphics devices
// that the system offers.
struct PaintingFacts {
    // The engine's own switch for painting on the CPU is already set, to any value.
    bool choiceSet = false;
    // The GL library is told to run on the CPU whatever the hardware (LIBGL_ALWAYS_SOFTWARE).
    bool softwareGl = false;
    // The names of the device files of graphics hardware: those in /dev/dri, and /dev/nvidia*.
    std::vector<std::string> gpuDevices;
};

// True when the web view is better off painting with Skia on the CPU than through GL: when no
// graphics hardware can be opened, GL runs on the CPU anyway (Mesa's llvmpipe), and painting
// through it adds a shader compiler at the first drawing of new content, which made the first
// open of a panel much slower than the next, and the compiler's memory to both processes. A
// choice the user made stands.
bool paintOnCpu(const PaintingFacts& facts);

// The facts of this process's environment and of this machine.
PaintingFacts readPaintingFacts();

// The engine's environment variable for painting on the CPU, read by each of its processes.
inline constexpr const char* cpuPaintingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

}  // namespace glyphlens
