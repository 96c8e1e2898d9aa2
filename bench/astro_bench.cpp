// Cost of one prediction and of each conversion. Each prediction should stay under 100 ns.

#include "events.h"

#include <benchmark/benchmark.h>

using namespace std::chrono;

namespace {

// A spread of present moments, so no branch or cache sees the same input twice in a row.
const std::vector<astro::instant> &moments()
{
    static const std::vector<astro::instant> all = [] {
        std::vector<astro::instant> v;
        for (int i = 0; i < 4096; ++i)
            v.push_back(sys_days{2000y / January / 1} + days{i * 7} + seconds{i * 7919});
        return v;
    }();
    return all;
}

template <auto Predict> void BM_predict(benchmark::State &state)
{
    const auto &now = moments();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Predict(now[i++ % now.size()]));
}

BENCHMARK(BM_predict<astro::next_full_moon>)->Name("next_full_moon");
BENCHMARK(BM_predict<astro::next_new_moon>)->Name("next_new_moon");
BENCHMARK(BM_predict<astro::next_march_equinox>)->Name("next_march_equinox");
BENCHMARK(BM_predict<astro::next_june_solstice>)->Name("next_june_solstice");
BENCHMARK(BM_predict<astro::next_september_equinox>)->Name("next_september_equinox");
BENCHMARK(BM_predict<astro::next_december_solstice>)->Name("next_december_solstice");
BENCHMARK(BM_predict<astro::datetime_to_julian_d>)->Name("datetime_to_julian_d");

void BM_julian_to_datetime(benchmark::State &state)
{
    std::vector<double> jd;
    for (const astro::instant t : moments())
        jd.push_back(astro::datetime_to_julian_d(t));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(astro::julian_to_datetime(jd[i++ % jd.size()]));
}
BENCHMARK(BM_julian_to_datetime)->Name("julian_to_datetime");

} // namespace
