/*
 * Checks the compiled-in application configuration and the shell record built from it. appConfig()
 * supplies the product name, version, identifier, main window settings, icon pixels and asset
 * table, and storedHttpScope() holds the HTTP scope as plain text. buildShellRecord parses the
 * version and each scope URL, and returns an error with a message when either parse fails. The
 * window helpers turn pairs of optional WindowSettings fields into single values.
 */
#include "app_config_values.hpp"

#include <gtest/gtest.h>

#include <array>
#include <regex>

namespace glyphlens {
namespace {

TEST(AppConfig, HoldsTheCompiledInValues) {
    const AppConfig config = appConfig();
    EXPECT_EQ(config.productName, "glyphlens");
    EXPECT_EQ(config.productVersion, "0.1.0");
    // The identifier must be three runs of lowercase letters joined by dots; if the match fails,
    // the streamed value shows what was actually stored.
    EXPECT_TRUE(std::regex_match(std::string(config.appIdentifier), std::regex("[a-z]+\\.[a-z]+\\.[a-z]+")))
        << config.appIdentifier;
    EXPECT_EQ(storedHttpScope().size(), 2U);
    EXPECT_EQ(storedHttpScope()[0], "http://**/");
    EXPECT_EQ(storedHttpScope()[1], "https://**/");
    EXPECT_FALSE(config.contentSecurityPolicy.has_value());
    // Equal data pointers show the config refers to the very table embeddedAssetTable() returns,
    // not to a separate one.
    EXPECT_EQ(config.embeddedAssetTable.data(), embeddedAssetTable().data());
}

// Starts from a default-constructed WindowSettings and overrides only width, title and file drops,
// so any other field that drifts from the default fails one of the field-by-field checks.
TEST(AppConfig, MainWindowDiffersFromTheShellDefaultsOnlyWhereItMeansTo) {
    const WindowSettings window = appConfig().mainWindow;
    WindowSettings expected;  // the shell's defaults
    expected.width = 860;
    expected.title = "glyphlens";
    // Drops go to the page's drop area, not to the shell.
    expected.fileDropEnabled = false;

    EXPECT_EQ(window.label, expected.label);
    EXPECT_EQ(window.url, expected.url);
    EXPECT_EQ(window.fileDropEnabled, expected.fileDropEnabled);
    EXPECT_EQ(window.center, expected.center);
    EXPECT_EQ(window.x, expected.x);
    EXPECT_EQ(window.y, expected.y);
    EXPECT_EQ(window.width, expected.width);
    // Height is checked against the literal 600 as well as against the default, so a change to the
    // default height is caught here too.
    EXPECT_EQ(window.height, 600);
    EXPECT_EQ(window.height, expected.height);
    EXPECT_EQ(window.minWidth, expected.minWidth);
    EXPECT_EQ(window.minHeight, expected.minHeight);
    EXPECT_EQ(window.maxWidth, expected.maxWidth);
    EXPECT_EQ(window.maxHeight, expected.maxHeight);
    EXPECT_EQ(window.resizable, expected.resizable);
    EXPECT_EQ(window.title, expected.title);
    EXPECT_EQ(window.fullscreen, expected.fullscreen);
    EXPECT_EQ(window.focus, expected.focus);
    EXPECT_EQ(window.transparent, expected.transparent);
    EXPECT_EQ(window.maximized, expected.maximized);
    EXPECT_EQ(window.visible, expected.visible);
    EXPECT_EQ(window.decorations, expected.decorations);
    EXPECT_EQ(window.alwaysOnTop, expected.alwaysOnTop);
    EXPECT_EQ(window.skipTaskbar, expected.skipTaskbar);
    EXPECT_EQ(window.theme, expected.theme);
}

// Each helper yields a value only once both halves of its pair are set: with only x, minWidth and
// maxHeight all three are empty, and adding y, minHeight and maxWidth completes every pair.
TEST(WindowSettings, PairedSettingsTakeEffectOnlyTogether) {
    WindowSettings settings;
    settings.x = 10;
    settings.minWidth = 300;
    settings.maxHeight = 900;
    EXPECT_FALSE(windowPosition(settings));
    EXPECT_FALSE(windowMinimumSize(settings));
    EXPECT_FALSE(windowMaximumSize(settings));

    settings.y = 20;
    settings.minHeight = 200;
    settings.maxWidth = 1600;
    ASSERT_TRUE(windowPosition(settings));
    EXPECT_EQ(windowPosition(settings)->y, 20);
    ASSERT_TRUE(windowMinimumSize(settings));
    EXPECT_EQ(windowMinimumSize(settings)->width, 300);
    ASSERT_TRUE(windowMaximumSize(settings));
    EXPECT_EQ(windowMaximumSize(settings)->height, 900);
}

TEST(WindowIcon, Is128SquareRgbaWithTransparentCorners) {
    const auto pixels = appConfig().windowIcon;
    ASSERT_EQ(pixels.size(), 65536U);
    // Pixels are four bytes each in rows of 128, with alpha last; for (127, 127) the index is (127
    // * 128 + 127) * 4 + 3 = 65535, the final byte of the 128 * 128 * 4 = 65536 checked above.
    const auto alphaAt = [&](std::size_t x, std::size_t y) { return pixels[(y * 128 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(127, 0), 0);
    EXPECT_EQ(alphaAt(0, 127), 0);
    EXPECT_EQ(alphaAt(127, 127), 0);
    EXPECT_EQ(alphaAt(64, 64), 255);
}

TEST(ShellRecord, CarriesThePackageInformation) {
    const auto record = buildShellRecord();
    ASSERT_TRUE(record.has_value()) << record.error().message;
    EXPECT_EQ(record->package.name, "glyphlens");
    EXPECT_EQ(record->package.version, (SemanticVersion{0, 1, 0, {}, {}}));
    EXPECT_EQ(record->package.authors, "you");
    EXPECT_EQ(record->routing, MessageRouting::brownfield);
}

TEST(ShellRecord, ParsesEachScopedUrlToItsOwnText) {
    const auto record = buildShellRecord();
    ASSERT_TRUE(record.has_value()) << record.error().message;
    const auto& scope = record->config.httpScope;
    ASSERT_EQ(scope.size(), 2U);
    EXPECT_EQ(scope[0].scheme(), "http");
    EXPECT_EQ(scope[1].scheme(), "https");
    // Parsing must keep each entry's text: the wildcard host ** and the root path survive, and
    // href() equals the stored string it came from.
    for (std::size_t i = 0; i < scope.size(); ++i) {
        EXPECT_EQ(scope[i].hostname(), "**");
        EXPECT_EQ(scope[i].pathname(), "/");
        EXPECT_EQ(scope[i].href(), storedHttpScope()[i]);
    }
}

TEST(ShellRecord, AScopedUrlThatDoesNotParseIsAFailureWithTheParseError) {
    // Port 99999 is above 65535, the largest port, so the second entry fails; the message quotes
    // that entry and then the parser's reason.
    const std::array<std::string_view, 2> scope{"https://**/", "http://**:99999/"};
    const auto record = buildShellRecord(appConfig(), scope);
    ASSERT_FALSE(record.has_value());
    EXPECT_EQ(record.error().message, "httpScope entry `http://**:99999/` is not a URL: invalid port number");
}

TEST(ShellRecord, AVersionThatDoesNotParseIsAFailureWithTheParseError) {
    AppConfig config = appConfig();
    config.productVersion = "0.1";
    const auto record = buildShellRecord(config);
    ASSERT_FALSE(record.has_value());
    EXPECT_EQ(record.error().message, "invalid version `0.1`: expected major.minor.patch");
}

}  // namespace
}  // namespace glyphlens
