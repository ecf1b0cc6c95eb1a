/*
 * Keeps an object alive by owning one counted reference to it, or none when null. Copies and
 * raw-pointer assignments add a reference through the T* constructor or reset(), while moves hand
 * over the existing one and leave the count alone. A newly created Ref already counts one for its
 * creator, so wrapping it makes two until the creator gives up its own.
 */
#pragma once
// A strong holder for Ref objects: retains on copy, releases when it lets go.

#include <cstddef>
#include <utility>

namespace mv {

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference on ptr (the caller keeps its own).
    RefPtr(T* ptr) : ptr_(ptr) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr_) {}
    RefPtr(RefPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() {
        if (ptr_) ptr_->release();
    }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.ptr_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = ptr_;
            ptr_ = other.ptr_;
            other.ptr_ = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* ptr) {
        reset(ptr);
        return *this;
    }

    void reset(T* ptr = nullptr) {
        // Retaining before releasing keeps a reset to the pointer already held from dropping its
        // count to zero and deleting it.
        if (ptr) ptr->retain();
        T* old = ptr_;
        ptr_ = ptr;
        if (old) old->release();
    }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const RefPtr& o) const { return ptr_ == o.ptr_; }
    bool operator!=(const RefPtr& o) const { return ptr_ != o.ptr_; }
    bool operator==(const T* p) const { return ptr_ == p; }
    bool operator!=(const T* p) const { return ptr_ != p; }

private:
    T* ptr_ = nullptr;
};

}  // namespace mv
