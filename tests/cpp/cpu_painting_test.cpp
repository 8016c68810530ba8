/*
 * These tests check paintOnCpu against a table of PaintingFacts: which device entries are present,
 * whether software GL is asked for, and whether the user's choice is set. In the table, only
 * "by-path" counts as no device, asking for software GL forces CPU painting even on hardware, and
 * a set choice gives false in both of its cases.
 */
#include "runtime/cpu_painting.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace glyphlens {
namespace {

// SCOPED_TRACE names the failing row, since all rows share one EXPECT.
TEST(CpuPainting, PaintsOnTheCpuOnlyWhereNoGraphicsHardwareCanBeOpened) {
    const struct {
        std::string_view name;
        PaintingFacts facts;
        bool onCpu;
    } cases[] = {
        {"no device at all", {}, true},
        {"a render node", {.gpuDevices = {"by-path", "card0", "renderD128"}}, false},
        {"only a card", {.gpuDevices = {"card1"}}, false},
        {"NVIDIA's own driver", {.gpuDevices = {"nvidiactl", "nvidia0"}}, false},
        {"/dev/dri with nothing of a device", {.gpuDevices = {"by-path"}}, true},
        {"software GL asked for, on hardware", {.softwareGl = true, .gpuDevices = {"renderD128"}}, true},
        {"the user's own choice, without hardware", {.choiceSet = true, .gpuDevices = {}}, false},
        {"the user's own choice, with software GL", {.choiceSet = true, .softwareGl = true, .gpuDevices = {}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paintOnCpu(c.facts), c.onCpu);
    }
}

}  // namespace
}  // namespace glyphlens
