#pragma once
// Intrusive reference counting for everything the scene tree and the data store hand out.
// create() functions return a RefPtr; the tree keeps children alive; destruction of a node
// removed during a callback is deferred by the director to the end of the frame.
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() {
        if (alive_) *alive_ = false;
    }

    void retain() { ++refCount_; }
    void release() {
        if (--refCount_ == 0) delete this;
    }
    int32_t refCount() const { return refCount_; }

    // Shared flag that turns false when this object is destroyed (for WeakPtr).
    const std::shared_ptr<bool>& aliveFlag() {
        if (!alive_) alive_ = std::make_shared<bool>(true);
        return alive_;
    }

private:
    int32_t refCount_ = 0;
    std::shared_ptr<bool> alive_;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    void reset() {
        if (p_) {
            T* p = std::exchange(p_, nullptr);
            p->release();
        }
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

// A reference that does not keep its object alive and reads null once it is gone.
// Used for "current" slots (toast layers, a hub's child screens, handler slots).
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) { *this = p; }
    WeakPtr& operator=(T* p) {
        p_ = p;
        flag_ = p ? p->aliveFlag() : nullptr;
        return *this;
    }
    T* get() const { return (flag_ && *flag_) ? p_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = nullptr; }

private:
    T* p_ = nullptr;
    std::shared_ptr<bool> flag_;
};

}  // namespace engine
