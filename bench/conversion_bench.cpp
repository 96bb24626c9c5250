// The pure conversion step on large inputs, in bytes of input per second, by each path the
// processor offers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/sample_text.h"
#include "conversion/convert.h"

namespace {

using Apis::ConversionDirection;
using Apis::ConvertPath;

enum class Kind { RandomCodes, ProgramText };

const std::string& Input(Kind kind, ConversionDirection direction, std::size_t size) {
  // Built once per shape: generating 64 MiB takes longer than converting it.
  static std::string cached;
  static Kind cachedKind{};
  static ConversionDirection cachedDirection{};
  if (cached.size() != size || cachedKind != kind || cachedDirection != direction) {
    cached = kind == Kind::RandomCodes ? samples::RandomCodes(size)
                                       : samples::ProgramText(size, direction);
    cachedKind = kind;
    cachedDirection = direction;
  }
  return cached;
}

// The core as the filter runs it: into a buffer made once, of which nothing is cleared.
void BM_ConvertCodes(benchmark::State& state) {
  const auto direction = static_cast<ConversionDirection>(state.range(0));
  const auto kind = static_cast<Kind>(state.range(1));
  const auto size = static_cast<std::size_t>(state.range(2));
  const auto path = static_cast<ConvertPath>(state.range(3));
  const std::string& input = Input(kind, direction, size);
  const auto out = std::make_unique_for_overwrite<char[]>(Apis::ConvertedSizeBound(size, direction));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Apis::ConvertCodesInto(input, direction, out.get(), path));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
  state.SetLabel(std::string(direction == ConversionDirection::CatToFxi ? "cat-to-fxi"
                                                                        : "fxi-to-cat") +
                 (kind == Kind::RandomCodes ? " random codes " : " program text ") +
                 std::string(Apis::NameOf(path)));
}

// The same bytes copied, the limit the core is measured against.
void BM_Copy(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string& input = Input(Kind::ProgramText, ConversionDirection::CatToFxi, size);
  const auto out = std::make_unique_for_overwrite<char[]>(size);
  for (auto _ : state) {
    std::memcpy(out.get(), input.data(), size);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
  state.SetLabel("memcpy");
}

void Shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"direction", "kind", "bytes", "path"});
  for (const std::int64_t size : {std::int64_t{1} << 20, std::int64_t{64} << 20}) {
    for (const int kind : {0, 1}) {
      for (const int direction : {0, 1}) {
        for (const ConvertPath path : Apis::ConvertPathsHere()) {
          b->Args({direction, kind, size, static_cast<std::int64_t>(path)});
        }
      }
    }
  }
}

// With --benchmark_repetitions, the fastest run too: on a busy machine the slower runs
// measure the other work as well. (Its times are the fastest; its rates, as computed,
// the slowest.)
double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_ConvertCodes)->Apply(Shapes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Copy)
    ->ArgName("bytes")
    ->Arg(1 << 20)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
