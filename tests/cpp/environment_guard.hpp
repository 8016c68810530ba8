/*
 * A guard records each variable's value, or its absence, the first time set or unset touches it,
 * and puts those back when it is destroyed. Because copying is deleted, exactly one guard restores
 * each record.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace glyphlens::testing {

// Sets and unsets environment variables for one test and puts back what was there before.
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    void set(const std::string& name, const std::string& value) {
        save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        save(name);
        ::unsetenv(name.c_str());
    }

private:
    void save(const std::string& name) {
        // Only the first save counts, so a variable set twice in one test is still restored to its
        // value from before the test.
        if (saved_.contains(name)) return;
        const char* value = std::getenv(name.c_str());
        // nullopt marks a variable that was absent, which differs from one set to an empty string.
        saved_.emplace(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace glyphlens::testing
