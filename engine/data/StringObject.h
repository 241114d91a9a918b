#pragma once
// A text wrapped in a reference-counted object, for payloads that travel as Ref* (notifications).
#include <string>

#include "engine/base/Ref.h"

namespace engine {

/// An immutable text that can be passed where the engine expects a Ref*.
class StringObject : public Ref {
public:
    /// A new autoreleased object holding `text`.
    static StringObject* create(std::string text) { return autoreleased(new StringObject(std::move(text))); }
    /// The text held.
    const std::string& text() const { return text_; }

private:
    explicit StringObject(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

} // namespace engine
