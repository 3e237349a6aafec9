// The grid viewer at the scale of a large listed company: 1,000,000 shareholder lines
// (business records read through TBusinessValueObject) in a flat grid with check boxes,
// a count and two sums. Timed per step: the load (BeginLoad, rows, RefreshData with
// the totals, EndLoad), a header click that sorts by name (from the click handler to
// the final order, node initialisation and sort keys included) and the first paint.
// Baseline in the same run: std::stable_sort of a std::vector<std::string> of the same
// GBK keys (built beforehand, same byte order).
//   vs_stable_sort        the sort against the baseline (the goal: at most 1.5)
//   total_vs_stable_sort  load, sort and first paint together against the baseline
//   load_vs_stable_sort, paint_vs_stable_sort  the other steps alone
//   bytes_per_row_loaded, bytes_per_row_sort_peak  viewer and trees, records not counted
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "BenchHeap.h"
#include "BenchUtil.h"
#include "Gbk.h"
#include "Graphics.h"
#include "f_CommonIntf.h"
#include "f_VstGridView.h"


namespace {

constexpr int Rows = 1000000;

// A shareholder line with its four fields.
class TLine : public TInterfacedObjectT<IBusinessObject> {
public:
    String XM, ZZHM, CGSL, YKJSE;
    void GetTextByName(const String& Key, String& Text) override {
        if (Key == "XM")
            Text = XM;
        else if (Key == "ZZHM")
            Text = ZZHM;
        else if (Key == "CGSL")
            Text = CGSL;
        else if (Key == "YKJSE")
            Text = YKJSE;
        else
            Text.clear();
    }
    void SetTextByName(const String&, const String&) override {}
};

const std::vector<IntfPtr<TLine>>& Lines() {
    static const std::vector<IntfPtr<TLine>> Items = [] {
        std::vector<IntfPtr<TLine>> V;
        V.reserve(Rows);
        std::mt19937 Rng(2024);
        for (int I = 0; I < Rows; ++I) {
            TBenchLine B = RandomLine(Rng, 36, 3);
            IntfPtr<TLine> L(New<TLine>());
            L->XM = B.XM;
            L->ZZHM = B.ZZHM;
            L->CGSL = B.Amount;
            L->YKJSE = B.Cents;
            V.push_back(std::move(L));
        }
        return V;
    }();
    return Items;
}

// The keys of the baseline: the names in GBK with a..z upper-cased.
std::vector<std::string> BaselineKeys() {
    std::vector<std::string> K;
    K.reserve(Rows);
    for (const auto& L : Lines()) K.push_back(BaselineKey(L->XM));
    return K;
}

void BM_GridMillionShareholders(benchmark::State& State) {
    const auto& Items = Lines();
    const std::vector<std::string> Keys = BaselineKeys();
    double Load = 0, Sort = 0, Paint = 0, Base = 0;
    double LoadedBytes = 0, PeakBytes = 0;
    for (auto _ : State) {
        long long Before = GHeap.load();
        auto* Panel = New<TVrelPanel>(nullptr);
        Panel->SetBounds(0, 0, 1000, 700);
        auto* V = new TVSTGridViewer(Panel);
        V->SetValueObject(IntfPtr<IPropValueObject>(New<TBusinessValueObject>()));
        V->GetOptions()->SetCheckBoxes(true);
        V->GetOptions()->SetShowSelectAll(true);
        V->SetStyle(gstFlat);
        TVSTColumns* C = V->GetColumns();
        TVSTColumn* K = C->Add();
        K->SetWidth(30);
        K->SetFixed(true);
        struct {
            const char* Caption;
            const char* Field;
            TVSTSortKind Sort;
            TVSTSummaryKind Summary;
            const char* Format;
        } Defs[] = {{"股东名称", "XM", srtText, skCount, "记录数：0"},
                    {"证件号码", "ZZHM", srtText, skNone, ""},
                    {"持股数量", "CGSL", srtNumeric, skSum, "#,##0.00;-#,##0.00"},
                    {"应扣缴税额", "YKJSE", srtNumeric, skSum, "#,##0.00;-#,##0.00"}};
        for (const auto& D : Defs) {
            TVSTColumn* Col = C->Add();
            Col->SetCaption(D.Caption);
            Col->SetFieldName(D.Field);
            Col->SetWidth(200);
            Col->SetSortKind(D.Sort);
            Col->GetFooter()->SetSummaryKind(D.Summary);
            Col->GetFooter()->SetFormat(D.Format);
        }
        V->BuildColumns();
        auto Bitmap = std::make_unique<TBitmap>();
        Bitmap->SetPixelFormat(pf32bit);
        Bitmap->SetSize(1000, 700);
        long long Ready = GHeap.load();

        auto T0 = std::chrono::steady_clock::now();
        V->BeginLoad();
        V->GetRows()->Clear();
        for (const auto& L : Items) V->GetRows()->Add(static_cast<IInterface*>(static_cast<IBusinessObject*>(L.get())));
        V->RefreshData();
        V->EndLoad();
        auto T1 = std::chrono::steady_clock::now();
        LoadedBytes += static_cast<double>(GHeap.load() - Ready + (Ready - Before));
        GPeak = GHeap.load();
        long long SortStart = GHeap.load();
        V->GetMainViewer()->DoHeaderClick(V->GetFrame()->vstMain->GetHeader(), 1, mbLeft, TShiftState(), 0, 0);
        auto T2 = std::chrono::steady_clock::now();
        PeakBytes += static_cast<double>(GPeak.load() - SortStart + (SortStart - Before));
        V->GetFrame()->vstMain->PaintTo(Bitmap->GetCanvas()->GetHandle(), 0, 0);
        V->GetFrame()->vstFooter->PaintTo(Bitmap->GetCanvas()->GetHandle(), 0, 0);
        auto T3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Bitmap->GetScanLine(0));

        Base += StableSortSeconds(Keys);

        Load += Seconds(T0, T1);
        Sort += Seconds(T1, T2);
        Paint += Seconds(T2, T3);
        State.SetIterationTime(Seconds(T0, T3));
        delete V;
        Panel->Free();
    }
    const double N = static_cast<double>(State.iterations());
    State.counters["load_ms"] = 1000 * Load / N;
    State.counters["sort_ms"] = 1000 * Sort / N;
    State.counters["paint_ms"] = 1000 * Paint / N;
    State.counters["stable_sort_ms"] = 1000 * Base / N;
    State.counters["vs_stable_sort"] = Sort / Base;
    State.counters["total_vs_stable_sort"] = (Load + Sort + Paint) / Base;
    State.counters["load_vs_stable_sort"] = Load / Base;
    State.counters["paint_vs_stable_sort"] = Paint / Base;
    State.counters["bytes_per_row_loaded"] = LoadedBytes / N / Rows;
    State.counters["bytes_per_row_sort_peak"] = PeakBytes / N / Rows;
}
BENCHMARK(BM_GridMillionShareholders)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
