#pragma once

#include <cstdlib>

// How many times longer than usual this machine may take: the SLOWDOWN that the build sets for
// slow machines and emulators (1 when unset). Every wall-clock ceiling of a widget test is scaled
// by it, so that a slow build daemon is not mistaken for a fault.
inline int slowdown()
{
    const char *value = std::getenv("SLOWDOWN");
    const int factor = value ? std::atoi(value) : 1;
    return factor > 0 ? factor : 1;
}
