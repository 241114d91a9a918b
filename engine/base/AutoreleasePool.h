#pragma once
#include <vector>

namespace engine {

class Ref;

/// Holds references handed over by `Ref::autorelease` and drops them all on `drain`.
/// The director drains the shared pool once per frame, after drawing.
class AutoreleasePool {
public:
    /// The pool that `autorelease` uses.
    static AutoreleasePool& shared();

    /// Takes over one reference of `object`.
    void add(Ref* object);
    /// Drops every reference taken over so far. Objects autoreleased while draining go to the
    /// next drain.
    void drain();
    /// True when `object` has at least one reference waiting in this pool.
    bool contains(const Ref* object) const;
    /// Number of references waiting.
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

} // namespace engine
