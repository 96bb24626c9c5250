// The pure conversion step on large inputs, in bytes of input per second, by each path the
// processor offers.
#include <benchmark/benchmark.h>

#include <string>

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

void BM_ConvertCodes(benchmark::State& state) {
  const auto direction = static_cast<ConversionDirection>(state.range(0));
  const auto kind = static_cast<Kind>(state.range(1));
  const auto size = static_cast<std::size_t>(state.range(2));
  const auto path = static_cast<ConvertPath>(state.range(3));
  const std::string& input = Input(kind, direction, size);
  std::string out;
  for (auto _ : state) {
    out.clear();
    Apis::ConvertCodes(input, direction, out, path);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
  state.SetLabel(std::string(direction == ConversionDirection::CatToFxi ? "cat-to-fxi"
                                                                        : "fxi-to-cat") +
                 (kind == Kind::RandomCodes ? " random codes " : " program text ") +
                 std::string(Apis::NameOf(path)));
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

BENCHMARK(BM_ConvertCodes)->Apply(Shapes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
