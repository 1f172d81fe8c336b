// A process-wide service that a back end installs (the Qt one in the programs) and that falls
// back to an in-memory default (recording or answering by policy) while none is installed.
#pragma once

#include <atomic>

namespace tbxui {

template <typename Interface, typename Fallback> class InstalledService {
public:
    Interface& get() {
        Interface* service = installed_.load();
        return service != nullptr ? *service : fallback();
    }
    void install(Interface* service) { installed_.store(service); } // nullptr: the fallback

private:
    static Fallback& fallback() {
        static Fallback service;
        return service;
    }

    std::atomic<Interface*> installed_{nullptr};
};

} // namespace tbxui
