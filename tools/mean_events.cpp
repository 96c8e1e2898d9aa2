// Puts the library's mean prediction beside each true event. Reads the lines of
// tests/data/true_events.csv on standard input ("kind,YYYY-MM-DD HH:MM:SS"; '#' lines and the
// column names are skipped) and writes "kind,true_utc,mean_utc" lines, each mean prediction asked
// for shortly before its true event (see event_kinds.h).

#include "event_kinds.h"
#include "instants.h"

#include <iostream>
#include <string>

int main()
{
    std::cout << "kind,true_utc,mean_utc\n";
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (line.empty() || line[0] == '#' || line.rfind("kind,", 0) == 0)
            continue;
        const auto comma = line.find(',');
        const EventKind *kind = nullptr;
        for (const EventKind &k : event_kinds)
            kind = k.name == line.substr(0, comma) ? &k : kind;
        if (comma == std::string::npos || !kind) {
            std::cerr << "line " << number
                      << ": expected a known kind, a comma and a time: " << line << '\n';
            return 1;
        }
        const astro::instant truth = utc(line.c_str() + comma + 1);
        std::cout << line << ',' << iso(kind->next(truth - kind->lead)) << '\n';
    }
}
