// The mean predictions against the true sky, 1901 to 2099: tests/data/true_events.csv, made by
// tools/accuracy.py from a full lunar and solar theory. Each prediction, asked for shortly before a
// true event, must be that same event, within the bound measured for its kind. A wrong constant, a
// half-cycle slip or a wrong year puts it days away.

#include "event_kinds.h"
#include "true_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace std::chrono;

namespace {

std::map<std::string, std::vector<sys_seconds>> true_events_by_kind()
{
    std::ifstream file(TRUE_EVENTS_CSV);
    if (!file)
        throw std::runtime_error("cannot read " TRUE_EVENTS_CSV);
    std::map<std::string, std::vector<sys_seconds>> events;
    for (const TrueEvent &event : read_true_events(file))
        events[event.kind].push_back(event.utc);
    return events;
}

struct Expected
{
    std::string_view kind;
    std::size_t count;
    double bound_hours; // just above the worst difference measured when the table was made
    const char *measured;
};

void PrintTo(const Expected &expected, std::ostream *out)
{
    *out << expected.kind;
}

class TrueSky : public testing::TestWithParam<Expected>
{
};

TEST_P(TrueSky, MeanPredictionIsTheSameEventWithinMeasuredBound)
{
    static const auto truth = true_events_by_kind();
    const Expected expected = GetParam();
    const auto kind = std::find_if(std::begin(event_kinds), std::end(event_kinds),
                                   [&](const EventKind &k) { return k.name == expected.kind; });
    ASSERT_NE(kind, std::end(event_kinds));
    const auto &events = truth.at(std::string(expected.kind));
    ASSERT_EQ(events.size(), expected.count);

    double worst = 0;
    sys_seconds worst_at{};
    for (const sys_seconds event : events) {
        const duration<double, std::ratio<3600>> off = kind->next(event - kind->lead) - event;
        const double hours = std::abs(off.count());
        if (hours > worst) {
            worst = hours;
            worst_at = event;
        }
    }
    EXPECT_LE(worst, expected.bound_hours)
        << expected.kind << " as far as " << worst << " h from the true event of " << iso(worst_at)
        << "; measured " << expected.measured << " when the bound was set";
}

INSTANTIATE_TEST_SUITE_P(From1901To2099, TrueSky,
                         testing::Values(Expected{"new_moon", 2461, 14.2, "14.17 h"},
                                         Expected{"full_moon", 2462, 14.2, "14.14 h"},
                                         Expected{"march_equinox", 199, 0.31, "0.296 h"},
                                         Expected{"june_solstice", 199, 0.31, "0.305 h"},
                                         Expected{"september_equinox", 199, 0.31, "0.271 h"},
                                         Expected{"december_solstice", 199, 0.31, "0.241 h"}),
                         [](const testing::TestParamInfo<Expected> &param_info) {
                             return std::string(param_info.param.kind);
                         });

} // namespace
