#pragma once

// The true events that tools/accuracy.py lists in tests/data/true_events.csv: after '#' comments
// and the line of column names, one "kind,YYYY-MM-DD HH:MM:SS" line (UTC) for each event.

#include "instants.h"

#include <chrono>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

struct TrueEvent
{
    std::string kind;
    std::chrono::sys_seconds utc;
};

// Every event that in lists, in its order. Throws std::runtime_error naming the first line that is
// not of that form.
inline std::vector<TrueEvent> read_true_events(std::istream &in)
{
    std::vector<TrueEvent> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#' || line.rfind("kind,", 0) == 0)
            continue;
        const auto comma = line.find(',');
        try {
            if (comma == std::string::npos)
                throw std::invalid_argument("no comma");
            const auto time = std::chrono::floor<std::chrono::seconds>(utc(&line[comma + 1]));
            events.push_back({line.substr(0, comma), time});
        } catch (const std::invalid_argument &) {
            throw std::runtime_error("line " + std::to_string(number) +
                                     ": expected a kind, a comma and a UTC time: " + line);
        }
    }
    return events;
}
