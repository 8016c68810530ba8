/*
 * Drives runShellOn against RecordingHost, a Host without a display that logs each call, to pin
 * the order of the shell's start and what it hands the web view. Each test gets a fresh temporary
 * root and a shell record from buildShellRecord. Tests point the host's user data folder into that
 * root, run the shell on the main thread, and inspect the recorded calls, window settings and
 * WebViewSetup. Failures are expected to stop the start before the window is created. The handlers
 * placed in the setup are called directly, some from inside the event loop.
 */
#include "app_config_values.hpp"
#include "recording_host.hpp"
#include "shell.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

namespace glyphlens {
namespace {

namespace fs = std::filesystem;

class ShellStart : public testing::Test {
protected:
    void SetUp() override {
        // The steady clock's tick count gives each run its own folder name, so leftovers from an
        // earlier run are not picked up.
        root = fs::temp_directory_path() /
               ("glyphlens-shell-start-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(root);
        auto built = buildShellRecord();
        // A record that cannot be built ends the test before any shell runs.
        ASSERT_TRUE(built.has_value());
        record = std::move(*built);
    }
    // Removes everything under the root, including the folders the shell created.
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    // Optional because the record exists only once SetUp has built it.
    std::optional<ShellRecord> record;
    RecordingHost host;
};

TEST_F(ShellStart, CreatesTheFolderThenTheWindowThenTheWebViewAndRuns) {
    // Neither folder exists yet, so the shell must create the parents as well as its own
    // app-identifier folder inside them.
    host.userData = root / "missing" / "parents";
    ASSERT_TRUE(runShellOn(*record, host).has_value());

    EXPECT_EQ(host.calls, (std::vector<std::string>{"startEventLoop", "userDataFolder", "createWindow",
                                                    "createWebView", "runEventLoop"}));
    const fs::path folder = root / "missing" / "parents" / std::string(record->config.appIdentifier);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(host.webView.dataFolder, folder);
    ASSERT_TRUE(host.window.has_value());
    EXPECT_EQ(host.window->title, "glyphlens");
    EXPECT_EQ(host.iconSize, 65536U);
    EXPECT_EQ(host.webView.pageAddress, "glyphlens://localhost/");
    EXPECT_EQ(host.webView.applicationName, "glyphlens");
}

TEST_F(ShellStart, LeavesAnExistingFolderAsItIs) {
    const fs::path folder = root / std::string(record->config.appIdentifier);
    fs::create_directories(folder / "profile");
    std::ofstream(folder / "profile" / "keep.txt") << "kept";
    // A folder's write time changes when entries are added or removed, so an equal time afterwards
    // shows nothing was made or deleted in it.
    const auto before = fs::last_write_time(folder);
    host.userData = root;

    ASSERT_TRUE(runShellOn(*record, host).has_value());
    EXPECT_EQ(fs::last_write_time(folder), before);
    std::ifstream kept(folder / "profile" / "keep.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

TEST_F(ShellStart, AFolderThatCannotBeCreatedEndsTheStartBeforeAnyWindow) {
    // A file where a parent folder should be defeats even a process that may write anywhere.
    std::ofstream(root / "file") << "x";
    host.userData = root / "file" / "data";

    const auto started = runShellOn(*record, host);
    ASSERT_FALSE(started.has_value());
    EXPECT_NE(started.error().message.find("cannot create the web view's data folder"), std::string::npos)
        << started.error().message;
    // The window is never asked for, because the folder is made right after the host names the
    // user data location.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"startEventLoop", "userDataFolder"}));
}

TEST_F(ShellStart, WithoutAUserDataFolderTheWebViewKeepsItsDefault) {
    host.userData = std::nullopt;
    ASSERT_TRUE(runShellOn(*record, host).has_value());
    // With no user data location, no folder is passed at all rather than some fallback path.
    EXPECT_FALSE(host.webView.dataFolder.has_value());
}

TEST_F(ShellStart, AnEventLoopThatCannotStartEndsTheStartAtOnce) {
    host.failEventLoop = true;
    const auto started = runShellOn(*record, host);
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error().message, "no display");
    // The host's error message is passed through unchanged, and nothing after startEventLoop is
    // called.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"startEventLoop"}));
}

TEST_F(ShellStart, AScopedUrlThatIsNoGlobPatternEndsTheStartBeforeTheWindow) {
    const std::array<std::string_view, 2> scope{"http://**/", "https://***/"};
    // The record still builds with the invalid pattern; the patterns are checked only during the
    // start.
    auto built = buildShellRecord(appConfig(), scope);
    ASSERT_TRUE(built.has_value()) << built.error().message;
    host.userData = root;

    const auto started = runShellOn(*built, host);
    ASSERT_FALSE(started.has_value());
    // Only the second pattern is quoted, so the two-star pattern before it was accepted.
    EXPECT_EQ(started.error().message, "scoped URL is not a valid glob pattern: `https://***/`");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"startEventLoop"}));
}

TEST_F(ShellStart, RefusesToRunAnywhereButOnTheMainThread) {
    std::expected<void, Error> started;
    // On another thread the start fails before startEventLoop, so the host records no call at all.
    std::thread([&] { started = runShellOn(*record, host); }).join();
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error().message, "the event loop can only be created on the main thread");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ShellStart, RegistersThePageSchemeAndTheRefusingSecondScheme) {
    host.userData = root;
    ASSERT_TRUE(runShellOn(*record, host).has_value());
    ASSERT_EQ(host.webView.schemes.size(), 2U);
    EXPECT_EQ(host.webView.schemes[0].name, "glyphlens");
    EXPECT_EQ(host.webView.schemes[1].name, "asset");

    // The page scheme answers its root with HTML. The asset scheme answers with a 403 response
    // rather than an error value.
    const auto page = host.webView.schemes[0].handler("glyphlens://localhost/");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->mediaType, "text/html");
    const auto refused = host.webView.schemes[1].handler("asset://localhost/etc/hostname");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->status, 403);
}

TEST_F(ShellStart, KeepsTheWebViewOnThePage) {
    host.userData = root;
    ASSERT_TRUE(runShellOn(*record, host).has_value());
    // The check accepts the page's origin with or without a path, query or fragment. It refuses
    // other schemes and a host that merely begins with localhost.
    const auto& isPageAddress = host.webView.isPageAddress;
    EXPECT_TRUE(isPageAddress("glyphlens://localhost/"));
    EXPECT_TRUE(isPageAddress("glyphlens://localhost"));
    EXPECT_TRUE(isPageAddress("glyphlens://localhost/index.html?x#y"));
    EXPECT_FALSE(isPageAddress("file:///home/user/icons.ttf"));
    EXPECT_FALSE(isPageAddress("https://example.com/"));
    EXPECT_FALSE(isPageAddress("glyphlens://localhost.evil/"));
    EXPECT_FALSE(isPageAddress("asset://localhost/x"));
}

TEST_F(ShellStart, MendsAnEndedPageProcessOnceAndEndsACrashLoop) {
    host.userData = root;
    std::vector<bool> reloads;
    // Runs inside runEventLoop, so the process-end handler is called while the shell is fully
    // started.
    host.duringEventLoop = [&](RecordingHost& running) {
        testing::internal::CaptureStderr();
        // Two ends in a row: the first reloads and logs one line, and the second comes too soon
        // after it, so it is refused and adds nothing.
        for (int i = 0; i < 2; ++i) reloads.push_back(running.webView.onPageProcessEnded("it crashed").has_value());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "glyphlens: the web view's process stopped: it crashed; loading the page anew\n");
    };
    ASSERT_TRUE(runShellOn(*record, host).has_value());
    EXPECT_EQ(reloads, (std::vector{true, false}));
}

// The token that the page's own top-level document prefixes to what it posts.
std::string senderToken(const WebViewSetup& setup) {
    // The first document-start script is the top-frame ipc script. The token is the 32 lowercase
    // hex characters quoted between a question mark and a colon.
    const std::string& ipc = setup.documentStartScripts.at(0).source;
    const std::regex token(R"re(\? "([0-9a-f]{32})" :)re");
    std::smatch found;
    // An empty result makes the callers' size checks fail instead of throwing.
    if (!std::regex_search(ipc, found, token)) return {};
    return found[1];
}

TEST_F(ShellStart, InjectsTheBridgeScriptsAndAdmitsOnlyThePagesOwnDocument) {
    host.userData = root;
    std::vector<RecordingHost::PageScript> answered;
    host.duringEventLoop = [&](RecordingHost& running) {
        // Read inside the loop, so this is the token this run generated.
        const std::string token = senderToken(running.webView);
        ASSERT_EQ(token.size(), 32U);
        const std::string question =
            R"({"cmd":"moduleCall","callback":5,"error":6,"moduleName":"Notification",)"
            R"("message":{"cmd":"isPermissionGranted"}})";
        running.post(question);                       // from a document without the token
        running.post("0123456789abcdef0123456789abcdef" + question);  // with a wrong one
        running.post(token + "{");
        running.post(token + question);
        // Waits for two scripts. Only the two posts carrying the right token get an answer: first
        // the parse error, then the call's result.
        answered = running.pageScripts(2);
    };
    ASSERT_TRUE(runShellOn(*record, host).has_value());

    const auto& scripts = host.webView.documentStartScripts;
    ASSERT_EQ(scripts.size(), 5U);
    EXPECT_EQ(host.webView.messageChannelName, "glyphlens");
    // ipc first for the top-level document alone (with the token), then for every frame.
    EXPECT_TRUE(scripts[0].topFrameOnly);
    for (std::size_t i = 1; i < scripts.size(); ++i) EXPECT_FALSE(scripts[i].topFrameOnly) << i;
    EXPECT_EQ(senderToken(host.webView).size(), 32U);
    // The token may appear only in the top-frame ipc script, not in the copy that every frame
    // gets.
    EXPECT_EQ(scripts[1].source.find(senderToken(host.webView)), std::string::npos);
    EXPECT_NE(scripts[2].source.find("__glyphlensPostMessage"), std::string::npos);
    EXPECT_NE(scripts[3].source.find(R"(const labels = ["main"];)"), std::string::npos);
    EXPECT_NE(scripts[4].source.find(R"(startsWith(JSON.parse('"glyphlens://localhost"')))"), std::string::npos);
    // No injected script may still contain the __GLYPHLENS_ prefix.
    for (const auto& script : scripts) EXPECT_EQ(script.source.find("__GLYPHLENS_"), std::string::npos);

    ASSERT_EQ(answered.size(), 2U);
    EXPECT_EQ(answered[0].script, R"(console.error("JSON error: parse error at line 1, column 2: syntax error while )"
                                  R"(parsing object key - unexpected end of input; expected string literal"))");
    // The call's answer invokes the window property named after callback id 5, passing false.
    EXPECT_NE(answered[1].script.find(R"(window["_5"](false))"), std::string::npos);
}

}  // namespace
}  // namespace glyphlens
