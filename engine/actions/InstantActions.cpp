/*
 * Does its work in update() and ignores the progress passed in, so each call repeats the whole
 * effect. Running once therefore depends on the caller, as when Sequence stops a child after its
 * update(1.0).
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }
CallFunc* CallFunc::clone() const { return create(fn_); }
// A call has no opposite, so a reversed sequence makes the same call at its mirrored place.
CallFunc* CallFunc::reverse() const { return clone(); }
void CallFunc::update(double) {
    // Calling an empty std::function would throw, so an empty one does nothing.
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return autoreleased(new CallFuncN(std::move(fn)));
}
CallFuncN* CallFuncN::clone() const { return create(fn_); }
CallFuncN* CallFuncN::reverse() const { return clone(); }
void CallFuncN::update(double) {
    if (fn_ && target_) fn_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(double) {
    // With cleanup this can stop the very action that is running, a case the composites check for
    // after update().
    if (target_) target_->removeFromParent(cleanup_);
}

Hide* Hide::create() { return autoreleased(new Hide); }
Hide* Hide::clone() const { return create(); }
// Returns the common base type, because Show is not a kind of Hide.
InstantAction* Hide::reverse() const { return Show::create(); }
void Hide::update(double) {
    if (target_) target_->setVisible(false);
}

Show* Show::create() { return autoreleased(new Show); }
Show* Show::clone() const { return create(); }
InstantAction* Show::reverse() const { return Hide::create(); }
void Show::update(double) {
    if (target_) target_->setVisible(true);
}

Place* Place::create(Vec2 position) { return autoreleased(new Place(position)); }
Place* Place::clone() const { return create(position_); }
void Place::update(double) {
    if (target_) target_->setPosition(position_);
}

} // namespace engine
