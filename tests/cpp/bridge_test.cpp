/*
 * These tests drive a Bridge built over a RecordingHost, a WorkerPool of two threads and a module
 * table holding one module, "Clipboard". Each test feeds raw page messages to onBridgeMessage and
 * reads back the scripts the host was asked to run. replyValue cuts the argument out of a reply
 * script, so cases compare JSON text instead of whole scripts. Refusals that need no module task
 * are answered on the calling thread, while module tasks answer from the workers in the order they
 * finish. The last tests cover replyValueText's switch to JSON.parse, toJsonText's compact form,
 * replyScript's guard and WorkerPool shutdown.
 */
#include "bridge/bridge.hpp"
#include "bridge/reply_script.hpp"
#include "recording_host.hpp"

#include <gtest/gtest.h>

#include <latch>

namespace glyphlens {
namespace {

using namespace std::chrono_literals;

// The value that a reply script hands to the reply function `_ID`, or nothing when the script is
// not a reply for that id.
std::optional<std::string> replyValue(const std::string& script, std::uint64_t id) {
    // For id 2 the call reads window["_2"]( and the value starts right after it.
    const std::string call = "window[\"_" + std::to_string(id) + "\"](";
    const std::string end = ")}else{";
    const auto start = script.find(call);
    // The last ")}else{" marks the value's end, so a value that itself contains that text still
    // ends at the right place.
    const auto stop = script.rfind(end);
    // Any script that has no reply call for this id gives nullopt, such as a console.error line or
    // a reply to another id.
    if (start == std::string::npos || stop == std::string::npos || stop < start) return std::nullopt;
    return script.substr(start + call.size(), stop - start - call.size());
}

// "Clipboard" stands in for a module with commands: "echo" answers its `value`, "wait" answers
// "waited" once the test lets it go.
class BridgeRouting : public testing::Test {
protected:
    // The handler below only decides between a task and an immediate refusal; the task itself runs
    // later on a worker.
    BridgeRouting() {
        ModuleTable modules;
        modules.enable("Clipboard", [this](const nlohmann::json& message) -> std::expected<ModuleTask, std::string> {
            static constexpr std::array<std::string_view, 2> commands = {"echo", "wait"};
            // An unlisted or missing command comes back as error text, which the paste case below
            // expects as the failure answered to id 2.
            auto command = commandOf(message, commands);
            if (!command) return std::unexpected(command.error());
            if (*command == "wait") {
                // This task holds its worker until the test counts `release` down, so a later call
                // can overtake it.
                return ModuleTask([this](std::stop_token) -> ModuleOutcome {
                    release.wait();
                    return JsonText{R"("waited")"};
                });
            }
            // The value is captured when the message is decoded. A missing "value" becomes null,
            // which the task turns into the failure "no value" on its worker.
            return ModuleTask([value = message.value("value", nlohmann::json())](std::stop_token) -> ModuleOutcome {
                if (value.is_null()) return std::unexpected(std::string("no value"));
                return toJsonText(value);
            });
        });
        // The bridge is built in the body, after its module table is filled, which is why it is
        // held in an optional.
        bridge.emplace(host, workers, std::move(modules));
    }

    // The scripts that one message makes the shell run at once, on this thread.
    std::vector<std::string> scriptsFor(std::string_view message) {
        // Counting the scripts first lets only those added by this one message be returned;
        // anything a worker adds later is not included.
        const std::size_t before = host.pageScripts().size();
        bridge->onBridgeMessage(message);
        std::vector<std::string> scripts;
        for (const auto& run : host.pageScripts()) scripts.push_back(run.script);
        scripts.erase(scripts.begin(), scripts.begin() + static_cast<std::ptrdiff_t>(before));
        return scripts;
    }

    // Members are destroyed in reverse order, so the bridge goes first and then the pool, while
    // `release` and `host` still exist for tasks that refer to them.
    std::latch release{1};
    RecordingHost host;
    WorkerPool workers{2};
    std::optional<Bridge> bridge;
};

// Every case is refused before any worker runs, so exactly one script comes back and it answers
// the error id 2, never the callback id 1.
TEST_F(BridgeRouting, AnswersAtOnceWhatNeedsNoModuleCommand) {
    struct Case {
        std::string message;
        std::string failure;  // the JSON text handed to the error id 2
    };
    const Case cases[] = {
        {R"({"cmd":"moduleCall","callback":1,"error":2,"moduleName":"Cli","message":{"cmd":"open"}})",
         R"("The `Cli` module is not enabled. You must enable one of its APIs in the allowlist.")"},
        {R"({"cmd":"moduleCall","callback":1,"error":2,"moduleName":"Fs","message":{"cmd":"readFile"}})",
         R"("unknown variant `readFile`, there are no variants")"},
        {R"({"cmd":"moduleCall","callback":1,"error":2,"moduleName":"Clipboard","message":{"cmd":"paste"}})",
         R"("unknown variant `paste`, expected one of `echo`, `wait`")"},
        {R"({"cmd":"moduleCall","callback":1,"error":2,"moduleName":"Clipboard","message":{"cmd":"Clipboard"}})",
         R"("The `Clipboard` module is not enabled. You must enable one of its APIs in the allowlist.")"},
        {R"({"cmd":"moduleCall","callback":1,"error":2,"moduleName":"Window","message":{"cmd":"close"}})",
         R"("The window command `close` is not in the allowlist.")"},
        {R"({"cmd":"moduleCall","callback":1,"error":2,"moduleName":"Clipboard","message":{"value":1}})",
         R"("missing field `cmd`")"},
        {R"({"cmd":"moduleCall","callback":1,"error":2,"moduleName":"Clipboard"})", R"("missing field `message`")"},
        {R"({"cmd":"plugin:fs|read","callback":1,"error":2})", R"("plugin fs not found")"},
        {R"({"cmd":"plugin:a:plugin:b|c|d","callback":1,"error":2})", R"("plugin a:b not found")"},
    };
    for (const Case& c : cases) {
        const auto scripts = scriptsFor(c.message);
        ASSERT_EQ(scripts.size(), 1U) << c.message;
        EXPECT_EQ(replyValue(scripts[0], 2), c.failure) << c.message;
    }
    // Every script ran on the test thread, which shows these refusals never went through the pool.
    for (const auto& run : host.pageScripts()) EXPECT_EQ(run.thread, std::this_thread::get_id());
}

// Mouse markers, __initialized (with or without url or moduleName) and an unknown top-level cmd
// each produce no script at all.
TEST_F(BridgeRouting, LeavesUnansweredWhatThePageExpectsNoAnswerFor) {
    for (const char* message : {
             "__WEBVIEW_MOUSE_MOVE__",
             "__WEBVIEW_LEFT_MOUSE_DOWN__",
             R"({"url":"glyphlens://localhost/","cmd":"__initialized","callback":1,"error":2})",
             R"({"cmd":"__initialized","callback":1,"error":2})",
             R"({"cmd":"__initialized","callback":1,"error":2,"moduleName":"Cli"})",
             R"({"cmd":"openThing","callback":1,"error":2})",
         }) {
        EXPECT_TRUE(scriptsFor(message).empty()) << message;
    }
}

// Without a callback id there is nothing to answer to, so the decoder's text goes to the page
// console instead.
TEST_F(BridgeRouting, WritesTheReadersFaultToThePageConsole) {
    const auto scripts = scriptsFor(R"({"cmd":"moduleCall","error":2,"moduleName":"Clipboard"})");
    ASSERT_EQ(scripts.size(), 1U);
    EXPECT_EQ(scripts[0], R"(console.error("JSON error: missing field `callback`"))");
}

// The ids at the top of the 64-bit range, 2^64−2 and 2^64−1, check that they reach the reply
// script without being narrowed.
TEST_F(BridgeRouting, AnswersEachCommandOnItsWorkerThroughItsOwnIds) {
    // The first call waits until the second has been answered: answers come in finishing order.
    bridge->onBridgeMessage(R"({"cmd":"moduleCall","callback":11,"error":12,"moduleName":"Clipboard",)"
                            R"("message":{"cmd":"wait"}})");
    bridge->onBridgeMessage(R"({"cmd":"moduleCall","callback":18446744073709551614,"error":18446744073709551615,)"
                            R"("moduleName":"Clipboard","message":{"cmd":"echo","value":{"it's":"a \\ b"}}})");
    // The second worker answers the echo while "wait" still holds the first, so the first script
    // is the echo's reply.
    auto scripts = host.pageScripts(1);
    ASSERT_EQ(scripts.size(), 1U);
    // The backslash stays escaped and the apostrophe stays plain in the JSON text handed to the
    // page.
    EXPECT_EQ(replyValue(scripts[0].script, 18446744073709551614U), R"({"it's":"a \\ b"})");
    // Letting "wait" finish makes its answer the second script.
    release.count_down();
    scripts = host.pageScripts(2);
    ASSERT_EQ(scripts.size(), 2U);
    EXPECT_EQ(replyValue(scripts[1].script, 11), R"("waited")");
    // Every module answer ran on a worker thread, not on the thread that delivered the message.
    for (const auto& run : scripts) EXPECT_NE(run.thread, std::this_thread::get_id());

    // An echo without a value fails on its worker, and that failure goes to the error id 22.
    bridge->onBridgeMessage(R"({"cmd":"moduleCall","callback":21,"error":22,"moduleName":"Clipboard",)"
                            R"("message":{"cmd":"echo"}})");
    scripts = host.pageScripts(3);
    ASSERT_EQ(scripts.size(), 3U);
    EXPECT_EQ(replyValue(scripts[2].script, 22), R"("no value")");
}

// The size check counts the whole JSON text: objects and lists of up to 10240 bytes stay plain,
// while longer ones are wrapped in JSON.parse('…').
TEST(ReplyScript, SendsLongObjectsAndListsForThePagesJsonParser) {
    // For example, text('{', 10) is {"k":"xx}: the head takes 6 bytes and the tail 2, leaving 2
    // x's.
    const auto text = [](char open, std::size_t size) {
        // {"k":"xxx…"} or ["xxx…"], `size` bytes in all.
        const std::string head = open == '{' ? R"({"k":")" : R"([")";
        const std::string tail = open == '{' ? R"("})" : R"("])";
        return head + std::string(size - head.size() - tail.size(), 'x') + tail;
    };
    EXPECT_EQ(replyValueText(JsonText{text('{', 10240)}), text('{', 10240));
    EXPECT_EQ(replyValueText(JsonText{text('{', 10241)}), "JSON.parse('" + text('{', 10241) + "')");
    EXPECT_EQ(replyValueText(JsonText{text('[', 10241)}), "JSON.parse('" + text('[', 10241) + "')");

    // Texts, numbers and the literals stay plain whatever their length.
    const std::string longText = toJsonString(std::string(20000, '\'')).text;
    EXPECT_EQ(replyValueText(JsonText{longText}), longText);

    // Single quotes and backslashes are escaped for the script's string, so the page's parser
    // reads back exactly the JSON text.
    const std::string quoted = toJsonText(nlohmann::json{{"a'b", std::string(10240, '\\') + "'"}}).text;
    const std::string expression = replyValueText(JsonText{quoted});
    ASSERT_TRUE(expression.starts_with("JSON.parse('") && expression.ends_with("')"));
    std::string unescaped;
    // 12 is the length of JSON.parse(' and 14 adds the closing ').
    const std::string_view inner = std::string_view(expression).substr(12, expression.size() - 14);
    // This undoes the script string's escaping: each backslash must come before a backslash or a
    // quote, is dropped, and the character after it is kept.
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\\') {
            ASSERT_TRUE(inner[i + 1] == '\\' || inner[i + 1] == '\'') << "a lone backslash at " << i;
            ++i;
        } else {
            ASSERT_NE(inner[i], '\'') << "an unescaped quote at " << i;
        }
        unescaped += inner[i];
    }
    EXPECT_EQ(unescaped, quoted);
}

TEST(ReplyScript, WritesValuesCompactlyEscapingOnlyQuotesBackslashesAndControls) {
    const nlohmann::json value = {{"b", {1, true, nullptr}}, {"a", "é \"\\\n\x01 \x7f ✓"}};
    EXPECT_EQ(toJsonText(value).text, "{\"a\":\"é \\\"\\\\\\n\\u0001 \x7f ✓\",\"b\":[1,true,null]}");
}

// The script checks window for an own "_ID" property before calling it, and warns on the page's
// console when there is none.
TEST(ReplyScript, CallsTheReplyFunctionOrWarnsWhenThePageHasNone) {
    const std::string script = replyScript(18446744073709551615U, "null");
    EXPECT_NE(script.find(R"(hasOwnProperty.call(window,"_18446744073709551615"))"), std::string::npos);
    EXPECT_EQ(replyValue(script, 18446744073709551615U), "null");
    EXPECT_NE(script.find("console.warn(\"[glyphlens] No reply function _18446744073709551615"), std::string::npos);
    EXPECT_NE(script.find("reloaded while the shell is still running an asynchronous operation"), std::string::npos);
}

// With one worker, the first task occupies it so the second can only wait in the queue.
TEST(WorkerPool, ShutdownDropsWaitingTasksAndStopsRunningOnes) {
    WorkerPool pool(1);
    std::latch started(1);
    std::atomic<bool> sawStop = false;
    std::atomic<int> laterRuns = 0;
    // The task spins until the pool asks it to stop, so sawStop is set only through shutdown's
    // stop request.
    pool.post([&](std::stop_token stop) {
        started.count_down();
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
        sawStop = true;
    });
    pool.post([&](std::stop_token) { ++laterRuns; });
    started.wait();
    // Shutdown stops the running task and waits for it, since sawStop is already true on the next
    // line; the queued task never runs.
    pool.shutdown();
    EXPECT_TRUE(sawStop);
    // A task posted after shutdown does not run either, and a second shutdown returns normally.
    pool.post([&](std::stop_token) { ++laterRuns; });
    pool.shutdown();
    EXPECT_EQ(laterRuns, 0);
    EXPECT_GE(WorkerPool::defaultWorkerCount(), 1U);
}

}  // namespace
}  // namespace glyphlens
