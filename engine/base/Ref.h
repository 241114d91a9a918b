#pragma once
// Reference counting: every engine object that lives in the node tree or is shared derives from Ref.

namespace engine {

/// A reference-counted object. A new object holds one reference, owned by whoever created it.
/// `autorelease` hands that reference to the current autorelease pool, which drops it at the end
/// of the frame unless someone retained the object meanwhile.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    /// Adds one reference.
    void retain();
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    /// Number of references held now.
    unsigned referenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

/// Autoreleases `object` and returns it with its own type.
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

/// Two-phase construction: builds a T, runs `init(object)` and autoreleases the object when init
/// returns true; otherwise deletes it and returns nullptr. The shape of every `create` factory.
template <class T, class Init>
T* createWith(T* object, Init&& init) {
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Retain `next`, release the old value of `slot`, store `next`. Safe when both are the same.
template <class T>
void assignRetained(T*& slot, T* next) {
    if (next) next->retain();
    if (slot) slot->release();
    slot = next;
}

/// An owning pointer that retains what it holds and releases it when reset or destroyed.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) { assignRetained(ptr_, object); }
    RefPtr(const RefPtr& other) { assignRetained(ptr_, other.ptr_); }
    RefPtr(RefPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& other) { assignRetained(ptr_, other.ptr_); return *this; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) { reset(); ptr_ = other.ptr_; other.ptr_ = nullptr; }
        return *this;
    }
    RefPtr& operator=(T* object) { assignRetained(ptr_, object); return *this; }

    void reset() { if (ptr_) { T* old = ptr_; ptr_ = nullptr; old->release(); } }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    operator T*() const { return ptr_; }

private:
    T* ptr_ = nullptr;
};

} // namespace engine
