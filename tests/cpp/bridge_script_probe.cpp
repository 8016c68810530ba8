// Prints the bridge's scripts as the shell makes them, for the page's tests to run in a document:
//   bridge_script_probe init ORIGIN TOKEN  -> JSON list of {source, topFrameOnly}
//   bridge_script_probe reply ID           -> the reply script for the JSON value on standard input
//   bridge_script_probe failure ID         -> the reply script for the failure text on standard input
#include "bridge/init_scripts.hpp"
#include "bridge/reply_script.hpp"

#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    using namespace glyphlens;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "init" && argc == 4) {
        nlohmann::json scripts = nlohmann::json::array();
        for (const DocumentStartScript& script : initScripts(InitScriptValues{
                 .windowOrigin = argv[2],
                 .senderToken = argv[3],
                 .channelName = "glyphlens",
                 .windowLabels = {"main"},
                 .currentWindowLabel = "main",
             })) {
            scripts.push_back({{"source", script.source}, {"topFrameOnly", script.topFrameOnly}});
        }
        std::cout << scripts.dump();
        return 0;
    }
    if ((mode == "reply" || mode == "failure") && argc == 3) {
        const std::string input(std::istreambuf_iterator<char>(std::cin), {});
        const std::uint64_t id = std::stoull(argv[2]);
        const JsonText value = mode == "reply" ? JsonText{input} : toJsonString(input);
        std::cout << replyScript(id, replyValueText(value));
        return 0;
    }
    std::cerr << "usage: bridge_script_probe init ORIGIN TOKEN | reply ID | failure ID\n";
    return 2;
}
