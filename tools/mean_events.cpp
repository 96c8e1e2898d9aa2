// Puts the library's mean prediction beside each true event. Reads the lines of
// tests/data/true_events.csv on standard input and writes "kind,true_utc,mean_utc" lines, each
// mean prediction asked for shortly before its true event (see event_kinds.h).

#include "event_kinds.h"
#include "true_events.h"

#include <algorithm>
#include <exception>
#include <iostream>

int main()
{
    try {
        std::cout << "kind,true_utc,mean_utc\n";
        for (const TrueEvent &event : read_true_events(std::cin)) {
            const auto kind =
                std::find_if(std::begin(event_kinds), std::end(event_kinds),
                             [&](const EventKind &k) { return k.name == event.kind; });
            if (kind == std::end(event_kinds))
                throw std::runtime_error("unknown kind of event: " + event.kind);
            std::cout << event.kind << ',' << iso(event.utc) << ','
                      << iso(kind->next(event.utc - kind->lead)) << '\n';
        }
    } catch (const std::exception &error) {
        std::cerr << "mean_events: " << error.what() << '\n';
        return 1;
    }
}
