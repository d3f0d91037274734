#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "core/Handle.h"

// A callback with no argument and no result that the ad mediation stores and runs later: a
// member function of an object (a screen) or a free function. It does not own what it binds.
// A member function of a scene component or object is held through a checked handle: once that
// object is gone the action does nothing, so a stored action never calls into a removed screen.
class VelaAction {
public:
    VelaAction() = default;
    VelaAction(std::nullptr_t) {}
    VelaAction(void (*function)()) {
        if (function) call = function;
    }
    template <class T>
    VelaAction(T* target, void (T::*method)()) {
        if (!target || !method) return;
        if constexpr (std::is_base_of_v<core::Object, T>) {
            call = [ref = core::Ref<T>(target), method] {
                if (T* t = ref.Get()) (t->*method)();
            };
        } else {
            call = [target, method] { (target->*method)(); };
        }
    }
    // Any callable (a lambda); the caller answers for what it captures.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<void, F&> && !std::is_pointer_v<std::decay_t<F>> &&
                                                !std::is_same_v<std::decay_t<F>, VelaAction>>>
    VelaAction(F function) : call(std::move(function)) {}

    explicit operator bool() const { return static_cast<bool>(call); }
    // Runs the bound function; nothing for an empty action.
    void operator()() const {
        if (call) call();
    }

private:
    std::function<void()> call;
};
