#pragma once
// A host for bridge tests: records every request and answers text requests from a table.
#include <map>
#include <string>
#include <vector>

#include "game/bridge/HostBridge.h"

namespace gametest {

class RecordingHost : public game::HostBridge {
public:
    enum class Form { Void, Callback, RetString };
    struct Request {
        Form form;
        int action;
        int tag;
        std::string args;
    };

    void actionVoid(int action, const std::string& args) override {
        requests.push_back({Form::Void, action, 0, args});
    }
    void actionVoidCallback(int action, int tag, const std::string& args) override {
        requests.push_back({Form::Callback, action, tag, args});
    }
    std::string actionRetString(int action, const std::string& args) override {
        requests.push_back({Form::RetString, action, 0, args});
        auto it = answers.find(action);
        return it == answers.end() ? std::string() : it->second;
    }

    /// The argument text of the last request (or "" when none).
    std::string lastArgs() const { return requests.empty() ? std::string() : requests.back().args; }
    int lastAction() const { return requests.empty() ? 0 : requests.back().action; }

    std::vector<Request> requests;
    std::map<int, std::string> answers;
};

} // namespace gametest
