#include "app_config_values.hpp"
#include "recording_host.hpp"
#include "shell.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace glyphlens {
namespace {

namespace fs = std::filesystem;

class ShellStart : public testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("glyphlens-shell-start-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(root);
        auto built = buildShellRecord();
        ASSERT_TRUE(built.has_value());
        record = std::move(*built);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    std::optional<ShellRecord> record;
    RecordingHost host;
};

TEST_F(ShellStart, CreatesTheFolderThenTheWindowThenTheWebViewAndRuns) {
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
    EXPECT_EQ(host.calls, (std::vector<std::string>{"startEventLoop", "userDataFolder"}));
}

TEST_F(ShellStart, WithoutAUserDataFolderTheWebViewKeepsItsDefault) {
    host.userData = std::nullopt;
    ASSERT_TRUE(runShellOn(*record, host).has_value());
    EXPECT_FALSE(host.webView.dataFolder.has_value());
}

TEST_F(ShellStart, AnEventLoopThatCannotStartEndsTheStartAtOnce) {
    host.failEventLoop = true;
    const auto started = runShellOn(*record, host);
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error().message, "no display");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"startEventLoop"}));
}

TEST_F(ShellStart, RefusesToRunAnywhereButOnTheMainThread) {
    std::expected<void, Error> started;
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
    const auto& isPageAddress = host.webView.isPageAddress;
    EXPECT_TRUE(isPageAddress("glyphlens://localhost/"));
    EXPECT_TRUE(isPageAddress("glyphlens://localhost"));
    EXPECT_TRUE(isPageAddress("glyphlens://localhost/index.html?x#y"));
    EXPECT_FALSE(isPageAddress("file:///home/user/icons.ttf"));
    EXPECT_FALSE(isPageAddress("https://example.com/"));
    EXPECT_FALSE(isPageAddress("glyphlens://localhost.evil/"));
    EXPECT_FALSE(isPageAddress("asset://localhost/x"));
}

}  // namespace
}  // namespace glyphlens
