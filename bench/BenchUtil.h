// The memcpy baseline the benchmarks report against, so that "vs_memcpy" means the
// same in every one of them: how many times slower than copying the bytes once.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

// Seconds per memcpy of `bytes`, measured now.
inline double MemcpySeconds(size_t bytes) {
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    int reps = 0;
    auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        ++reps;
        elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < 0.05);
    return elapsed.count() / reps;
}

// Runs `op` for the benchmark's iterations, counting `bytes` per run and the ratio
// to a memcpy of as many bytes timed just before.
template <class F>
void MeasureVsMemcpy(benchmark::State& state, size_t bytes, F&& op) {
    double base = MemcpySeconds(bytes);
    auto start = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        op();
        benchmark::ClobberMemory();
        ++n;
    }
    std::chrono::duration<double> t = std::chrono::steady_clock::now() - start;
    state.SetBytesProcessed(int64_t(bytes) * n);
    state.counters["vs_memcpy"] = n ? (t.count() / double(n)) / base : 0;
}
