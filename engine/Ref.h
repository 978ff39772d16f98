// Intrusive reference counting for engine objects.
//
// An object derived from Ref starts with a count of one, owned by whoever created it. Objects
// are made with `makeRef<T>(args...)`, which builds the object and takes over that first
// reference; it is the one place `new` appears. Factories read:
//
//     static RefPtr<Sprite> create(...) {
//         auto s = makeRef<Sprite>();
//         return s && s->init(...) ? s : nullptr;
//     }
//
// A class whose constructor is private names makeRef a friend (ENGINE_REF_FACTORY_FRIEND).
// RefPtr's constructor from a raw pointer is explicit and shares: it adds a reference, for a
// pointer to an object someone else already holds (a `this`, a parent's child). Writing
// `RefPtr<Node> p = new Node;` does not compile, since it would leak the first reference.
//
// Main thread only: the count is not atomic.
#pragma once

#include <cassert>
#include <cstddef>
#include <new>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Adds one reference.
    void retain() { ++refCount_; }
    // Drops one reference; the object is deleted when none is left.
    void release() {
        assert(refCount_ > 0);
        if (--refCount_ == 0) delete this;
    }
    // Number of references currently held.
    int getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int refCount_ = 1;
};

// A strong reference to a Ref-derived object; empty when it holds nothing.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Shares `p`: adds a reference.
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <class U>
    RefPtr(RefPtr<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    // Takes over a reference that the caller already owns (a freshly constructed object).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }
    // Gives up the held reference without dropping it; the caller owns it now.
    T* detach() { return std::exchange(p_, nullptr); }

    T* get() const { return p_; }
    T* operator->() const {
        assert(p_);
        return p_;
    }
    T& operator*() const {
        assert(p_);
        return *p_;
    }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

// Builds a T and adopts its first reference: the way to make a reference-counted object.
// Empty when memory runs out (factories then report failure as an empty pointer).
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new (std::nothrow) T(std::forward<Args>(args)...));
}

// Inside a class whose constructors are not public: lets makeRef build it.
#define ENGINE_REF_FACTORY_FRIEND    \
    template <class T_, class... A_> \
    friend ::engine::RefPtr<T_>(::engine::makeRef)(A_ && ...)

// Shares an object already held elsewhere (adds a reference): `share(this)`, `share(child)`.
template <class T>
RefPtr<T> share(T* p) {
    return RefPtr<T>(p);
}

}  // namespace engine
