#pragma once
// Process-wide objects with Qt parts (network managers and their threads,
// worker threads) end with the application object, not in the C++ exit
// handlers: by then the application is gone, and libraries Qt uses (the TLS
// library among them) tear themselves down in an order nobody chose, while
// a thread those objects left running may still be inside them.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

// Runs `teardown` while the application object is being destroyed (on the
// GUI thread, before its event loop goes), the last registered first. One
// registered with no application object yet runs when the next one goes.
// Callable from any thread.
void whenApplicationEnds(std::function<void()> teardown);

// One process-wide object, made on first use and destroyed when the
// application object goes; asked for again after that, it is made anew.
// Keep it in a function-local static. One still here when the process exits
// (no application object was ever destroyed) is left alone.
template <class T>
class ApplicationScoped {
public:
    ApplicationScoped() = default;
    ApplicationScoped(const ApplicationScoped&) = delete;
    ApplicationScoped& operator=(const ApplicationScoped&) = delete;
    ~ApplicationScoped() { (void)object_.release(); }

    // The object, made by `make` (returning std::unique_ptr<T>) when there is none.
    template <class Make>
    T& get(Make&& make) {
        std::lock_guard lock(mutex_);
        if (!object_) {
            object_ = std::forward<Make>(make)();
            whenApplicationEnds([this] { reset(); });
        }
        return *object_;
    }

    // Destroys the object now (outside the lock: its destructor may ask for
    // other shared objects).
    void reset() {
        std::unique_ptr<T> gone;
        {
            std::lock_guard lock(mutex_);
            gone = std::move(object_);
        }
    }

private:
    std::mutex mutex_;
    std::unique_ptr<T> object_;
};

}  // namespace platform
