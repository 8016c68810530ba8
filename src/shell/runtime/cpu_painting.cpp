/*
 * Collects facts from the environment and from /dev, then decides where painting happens. A choice
 * already set always wins. Forced software GL means painting on the CPU. Otherwise the CPU is
 * chosen only when no listed device name looks like graphics hardware.
 */
#include "runtime/cpu_painting.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace glyphlens {

namespace {

bool isGpuDevice(std::string_view name) {
    // A render node or a card in /dev/dri, or a device of NVIDIA's own driver (nvidia0, nvidiactl).
    return name.starts_with("renderD") || name.starts_with("card") || name.starts_with("nvidia");
}

void addNames(std::vector<std::string>& names, const std::filesystem::path& folder, std::string_view prefix) {
    // A folder that cannot be read, or an entry that fails, ends the listing quietly and keeps the
    // names gathered before it.
    std::error_code failure;
    for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        std::string name = entry->path().filename().string();
        if (name.starts_with(prefix)) names.push_back(std::move(name));
    }
}

bool isTrue(const char* value) {
    return value != nullptr && *value != '\0' && std::string_view(value) != "0" && std::string_view(value) != "false";
}

}  // namespace

bool paintOnCpu(const PaintingFacts& facts) {
    if (facts.choiceSet) return false;
    if (facts.softwareGl) return true;
    // Example: if the devices hold only "by-path", nothing matches, none_of is true and painting
    // goes to the CPU; adding "renderD128" makes the result false.
    return std::ranges::none_of(facts.gpuDevices, isGpuDevice);
}

PaintingFacts readPaintingFacts() {
    PaintingFacts facts;
    facts.choiceSet = std::getenv(cpuPaintingVariable) != nullptr;
    facts.softwareGl = isTrue(std::getenv("LIBGL_ALWAYS_SOFTWARE"));
    addNames(facts.gpuDevices, "/dev/dri", "");
    addNames(facts.gpuDevices, "/dev", "nvidia");
    return facts;
}

}  // namespace glyphlens
