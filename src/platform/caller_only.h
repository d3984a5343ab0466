// State of the platform layer that only the run's own thread reads or sets:
// the layer's threads never touch it.
#pragma once

#include <cassert>
#include <thread>

// `state`, owned by the thread that made the record (its first user, for a
// function-local static). Every access through caller_only checks that it is
// that thread, where NDEBUG is not set.
template <class State>
struct CallerOnly {
    State state{};
    std::thread::id owner = std::this_thread::get_id();
};

template <class State>
State& caller_only(CallerOnly<State>& held)
{
    assert(held.owner == std::this_thread::get_id());
    return held.state;
}
