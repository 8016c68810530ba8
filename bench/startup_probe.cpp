// Starts a program on the X display in DISPLAY and measures how long it takes from exec to the
// first painted page, and how much memory it holds once the page has settled.
//
//   startup_probe [--settle-ms MS] [--timeout-ms MS] PROGRAM [ARGS...]
//
// The page's plain ground colour, rgb(9, 7, 36), fills the window below its content. With no
// window manager the window sits at (0, 0), so a small patch of the root window around (430, 400)
// turns that colour when the page first paints. After the settle time the probe reads VmRSS of the
// program itself and of the program with all its descendants (the web view's processes), ends
// them all, and prints one line:
//
//   first_paint_ms=412.3 shell_rss_kb=145000 tree_rss_kb=496000 processes=3
//
// The program's own output goes to the probe's standard error, so standard output holds only
// that line.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroy {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// The patch watched on the root window: inside the 860 x 600 window, below the page's content.
constexpr int patchX = 428;
constexpr int patchY = 398;
constexpr unsigned patchSide = 5;
constexpr int groundRed = 9, groundGreen = 7, groundBlue = 36;
constexpr int tolerance = 2;

int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = __builtin_ctzl(mask);
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long top = mask >> shift;
    return static_cast<int>(value * 255 / top);
}

bool near(int value, int wanted) { return value >= wanted - tolerance && value <= wanted + tolerance; }

bool patchShowsGround(Display* display) {
    const std::unique_ptr<XImage, ImageDestroy> image(
        XGetImage(display, DefaultRootWindow(display), patchX, patchY, patchSide, patchSide, AllPlanes, ZPixmap));
    if (!image) return false;
    for (unsigned y = 0; y < patchSide; ++y) {
        for (unsigned x = 0; x < patchSide; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), static_cast<int>(x), static_cast<int>(y));
            if (!near(channel(pixel, image->red_mask), groundRed) ||
                !near(channel(pixel, image->green_mask), groundGreen) ||
                !near(channel(pixel, image->blue_mask), groundBlue)) {
                return false;
            }
        }
    }
    return true;
}

std::optional<long> statusField(pid_t pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with(field) || line.size() <= field.size() || line[field.size()] != ':') continue;
        const char* at = line.data() + field.size() + 1;
        const char* end = line.data() + line.size();
        while (at < end && (*at == ' ' || *at == '\t')) ++at;
        long value = 0;
        if (std::from_chars(at, end, value).ec == std::errc{}) return value;
    }
    return std::nullopt;
}

// Every living descendant of `root`, found through the parent ids in /proc.
std::vector<pid_t> descendants(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc{}) continue;
        if (const auto parent = statusField(pid, "PPid")) children.emplace(static_cast<pid_t>(*parent), pid);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
            pending.push_back(it->second);
        }
    }
    return found;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Ends the program's whole process group and reaps everything: the probe is the subreaper, so
// the web view's processes come back to it once the program is gone.
void endAll(pid_t program) {
    kill(program, SIGTERM);
    const auto deadline = Clock::now() + 5s;
    bool programReaped = false;
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t reaped = waitpid(program, &status, WNOHANG);
        if (reaped == program || (reaped < 0 && errno == ECHILD)) {
            programReaped = true;
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    if (!programReaped) kill(-program, SIGKILL);
    kill(-program, SIGTERM);
    const auto rest = Clock::now() + 5s;
    while (true) {
        const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
        if (reaped < 0 && errno == ECHILD) return;
        if (reaped == 0) {
            if (Clock::now() > rest) kill(-program, SIGKILL);
            std::this_thread::sleep_for(5ms);
        }
    }
}

struct Options {
    long settleMs = 1500;
    long timeoutMs = 30000;
    int programArgument = 0;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    int at = 1;
    while (at + 1 < argc && std::string_view(argv[at]).starts_with("--")) {
        const std::string_view name = argv[at];
        const long value = std::strtol(argv[at + 1], nullptr, 10);
        if (name == "--settle-ms") options.settleMs = value;
        else if (name == "--timeout-ms") options.timeoutMs = value;
        else return std::nullopt;
        at += 2;
    }
    if (at >= argc) return std::nullopt;
    options.programArgument = at;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fputs("usage: startup_probe [--settle-ms MS] [--timeout-ms MS] PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fputs("startup_probe: cannot open the display\n", stderr);
        return 2;
    }
    // The window of a program that has just ended may take a moment to leave the screen.
    const auto clearBy = Clock::now() + 1s;
    while (patchShowsGround(display.get())) {
        if (Clock::now() > clearBy) {
            std::fputs("startup_probe: the screen already shows the page's colour; is a window left open?\n", stderr);
            return 2;
        }
        std::this_thread::sleep_for(10ms);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    // A close-on-exec pipe tells an exec that failed from one that worked.
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        std::perror("startup_probe: pipe");
        return 2;
    }
    std::fflush(nullptr);
    const Clock::time_point start = Clock::now();
    const pid_t program = fork();
    if (program < 0) {
        std::perror("startup_probe: fork");
        return 2;
    }
    if (program == 0) {
        setpgid(0, 0);
        // Should the probe itself be killed, the program goes with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        close(execPipe[0]);
        execvp(argv[options->programArgument], argv + options->programArgument);
        const int failure = errno;
        (void)!write(execPipe[1], &failure, sizeof failure);
        _exit(127);
    }
    setpgid(program, program);
    close(execPipe[1]);
    int execFailure = 0;
    const bool execFailed = read(execPipe[0], &execFailure, sizeof execFailure) == sizeof execFailure;
    close(execPipe[0]);
    if (execFailed) {
        waitpid(program, nullptr, 0);
        std::fprintf(stderr, "startup_probe: cannot start %s: %s\n", argv[options->programArgument],
                     std::strerror(execFailure));
        return 2;
    }

    const auto deadline = start + std::chrono::milliseconds(options->timeoutMs);
    std::optional<double> firstPaint;
    while (Clock::now() < deadline) {
        if (patchShowsGround(display.get())) {
            firstPaint = millisecondsSince(start);
            break;
        }
        if (waitpid(program, nullptr, WNOHANG) == program) {
            std::fputs("startup_probe: the program ended before its page painted\n", stderr);
            endAll(program);
            return 1;
        }
        std::this_thread::sleep_for(2ms);
    }
    if (!firstPaint) {
        std::fprintf(stderr, "startup_probe: no page painted within %ld ms\n", options->timeoutMs);
        endAll(program);
        return 1;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(options->settleMs));
    const auto shellRss = statusField(program, "VmRSS");
    if (!shellRss) {
        std::fputs("startup_probe: the program ended while its page settled\n", stderr);
        endAll(program);
        return 1;
    }
    long treeRss = *shellRss;
    const std::vector<pid_t> helpers = descendants(program);
    for (const pid_t helper : helpers) treeRss += statusField(helper, "VmRSS").value_or(0);
    endAll(program);

    std::printf("first_paint_ms=%.1f shell_rss_kb=%ld tree_rss_kb=%ld processes=%zu\n", *firstPaint, *shellRss,
                treeRss, helpers.size() + 1);
    return 0;
}
