#pragma once
// What the game asks of the application that hosts it (the phone app, the desktop runner).
#include <optional>
#include <string>

namespace game {

/// The host side of the action bridge. A host implements the three request forms and registers
/// itself with `QVUtils::setHostBridge`; it answers later requests by calling
/// `QVUtils::cppcallback(tag, value, action)` on the game thread. Every request is an action
/// code and one argument text (see QVUtils for the codes).
class HostBridge {
public:
    virtual ~HostBridge() = default;

    /// A one-way request.
    virtual void actionVoid(int action, const std::string& args) = 0;
    /// A request the host answers later through `QVUtils::cppcallback`, echoing `tag`.
    virtual void actionVoidCallback(int action, int tag, const std::string& args) = 0;
    /// A request that returns the host's text at once.
    virtual std::string actionRetString(int action, const std::string& args) = 0;
    /// The path where the host wants a picture it is about to share or show in its camera (the
    /// main activity's temporary picture); nullopt when the host offers none.
    virtual std::optional<std::string> shotTempPath() { return std::nullopt; }
};

} // namespace game
