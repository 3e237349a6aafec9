// The baselines the benchmarks report against, so that "vs_memcpy" and
// "vs_stable_sort" mean the same in every one of them: how many times slower than
// copying the bytes once, or than std::stable_sort of the same keys as std::strings.
// Also the shareholder lines the large-list benchmarks are made of.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Gbk.h"
#include "System.h"

inline double Seconds(std::chrono::steady_clock::time_point A, std::chrono::steady_clock::time_point B) {
    return std::chrono::duration<double>(B - A).count();
}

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

// The baseline's key of a name: GBK with a..z upper-cased, as the grid orders names.
inline std::string BaselineKey(const String& Name) {
    std::string G = GbkEncodeLossy(Name);
    for (char& C : G)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return G;
}

// Seconds std::stable_sort takes on a copy of Keys (the copy not timed).
inline double StableSortSeconds(const std::vector<std::string>& Keys) {
    std::vector<std::string> Copy = Keys;
    auto B0 = std::chrono::steady_clock::now();
    std::stable_sort(Copy.begin(), Copy.end());
    auto B1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Copy.data());
    return Seconds(B0, B1);
}

// A made-up shareholder line: one name in twenty of two Latin words in mixed letter
// case, the others of 2 to 1 + Lengths characters of the first CharCount (at most 36)
// common ones; an id number, an amount in whole units and one with cents.
struct TBenchLine {
    String XM, ZZHM, Amount, Cents;
};
inline TBenchLine RandomLine(std::mt19937& Rng, int CharCount, int Lengths) {
    static const char* const Chars[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙",
                                        "马", "朱", "胡", "郭", "何", "林", "高", "罗", "明", "华", "伟", "芳",
                                        "欧", "阳", "司", "上", "官", "娜", "静", "磊", "强", "军", "平", "丽"};
    static const char* const Latin[] = {"Smith", "john", "Lee", "mary", "Wang", "chen", "BROWN", "li"};
    TBenchLine L;
    if (Rng() % 20 == 0) {
        L.XM = Latin[Rng() % 8];
        L.XM += Latin[Rng() % 8];
    } else {
        int N = 2 + static_cast<int>(Rng() % static_cast<unsigned>(Lengths));
        for (int K = 0; K < N; ++K) L.XM += Chars[Rng() % static_cast<unsigned>(CharCount)];
    }
    L.ZZHM = "1101011980" + std::to_string(10000000 + Rng() % 89999999);
    L.Amount = std::to_string(Rng() % 100000) + ".00";
    L.Cents = std::to_string(Rng() % 20000) + "." + std::to_string(10 + Rng() % 90);
    return L;
}
