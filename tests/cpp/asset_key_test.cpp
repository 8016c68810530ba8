/*
 * Checks assetKeyFromPath, which turns a request path into a table key. Slashes and backslashes
 * both separate components, empty and "." components vanish, and a trailing separator is dropped.
 * Each result starts with a single "/", and ".." components, dots inside names and letter case are
 * all kept as written.
 */
#include "assets/asset_key.hpp"

#include <gtest/gtest.h>

namespace glyphlens {
namespace {

TEST(AssetKeyFromPath, NormalisesSeparatorsAndComponents) {
    const struct {
        std::string_view path;
        std::string_view key;
    } cases[] = {
        {"", "/"},
        {"/", "/"},
        {"//", "/"},
        {".", "/"},
        {"index.html", "/index.html"},
        {"/index.html", "/index.html"},
        {"assets/index.c3d938dd.js", "/assets/index.c3d938dd.js"},
        {"assets\\index.c3d938dd.js", "/assets/index.c3d938dd.js"},
        {"assets//index.c3d938dd.js", "/assets/index.c3d938dd.js"},
        {"assets/./index.c3d938dd.js", "/assets/index.c3d938dd.js"},
        {"\\\\assets\\.\\index.c3d938dd.js\\", "/assets/index.c3d938dd.js"},
        {"assets/", "/assets"},
        {"assets/../index.html", "/assets/../index.html"},
        {"..", "/.."},
        {"...", "/..."},
        {"a/.b/c.", "/a/.b/c."},
        {"INDEX.HTML", "/INDEX.HTML"},
    };
    for (const auto& c : cases) EXPECT_EQ(assetKeyFromPath(c.path), c.key) << '"' << c.path << '"';
}

}  // namespace
}  // namespace glyphlens
