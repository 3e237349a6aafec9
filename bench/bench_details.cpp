// The shareholder-details page over a tax manager holding 1,000,000 lines of one report
// row (names repeated, Latin names in mixed letter case). Timed per step: the load as
// the page shows (the manager's load into the page's list, the grid's rows and the
// totals), the first paint of the grid and its totals row, and a header click on 姓名
// (GBK order with ASCII letters folded, stable). Baseline in the same run:
// std::stable_sort of a std::vector<std::string> of the same keys, built beforehand.
//   vs_stable_sort      the sort against the baseline (the goal: at most 1.5)
//   load_ms, paint_ms, sort_ms, stable_sort_ms
//   bytes_per_line_page  what the page holds per line once loaded (its list, the grid)
//   bytes_per_line_grid  the grid's part of it (rows, nodes, sort keys freed)
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#include "BenchHeap.h"
#include "BenchUtil.h"
#include "FakeScreenServices.h"
#include "FakeTax.h"
#include "Fakes.h"
#include "Forms.h"
#include "Gbk.h"
#include "Graphics.h"
#include "ModuleLibHost.h"
#include "Talvenor.h"
#include "f_FrmZDGXHLTaxInfo.h"


namespace {

// Fill stores exactly this many lines, the benchmark checks the grid's row count against it, and
// the bytes-per-line counters divide by it, so a changed scale has to go through this constant.
constexpr int Lines = 1000000;

// A stored line: its texts as the manager gives them.
class TLine : public TInterfacedObjectT<IZDGXHLTaxDetailItem> {
public:
    // XM feeds the sort. SRE holds a whole amount such as "4711.00" and YNSE one with cents such
    // as "815.42"; both stay text, as Fill receives them.
    String XM, ZZHM, SRE, YNSE;
    // Two pairs of keys share a field: SRE with YNSSDE, and YNSE with SJYNSE. An unlisted key
    // answers "0.00", not an empty text, so a column bound to one still gets a number.
    void GetTextByName(const String& Key, String& Text) override {
        if (Key == "XM")
            Text = XM;
        else if (Key == "ZZLX")
            Text = "201";
        else if (Key == "ZZHM")
            Text = ZZHM;
        else if (Key == "SRE" || Key == "YNSSDE")
            Text = SRE;
        else if (Key == "SL")
            Text = "20.00";
        else if (Key == "YNSE" || Key == "SJYNSE")
            Text = YNSE;
        else
            Text = "0.00";
    }
    // The setters ignore their argument, so whatever a page does to a line, the next pass loads
    // the same data.
    void SetTextByName(const String&, const String&) override {}
    String GetXM() override { return XM; }
    void SetXM(const String&) override {}
    String GetZZLX() override { return "201"; }
    void SetZZLX(const String&) override {}
    String GetZZHM() override { return ZZHM; }
    void SetZZHM(const String&) override {}
    String GetPeriod() override { return "201601"; }
    void SetPeriod(const String&) override {}
    // The typed amounts are zero except GetSL. The generated amounts can be read only through
    // GetTextByName.
    Currency GetSRE() override { return Currency(); }
    void SetSRE(Currency) override {}
    Currency GetMSSD() override { return Currency(); }
    void SetMSSD(Currency) override {}
    Currency GetZYKCJZE() override { return Currency(); }
    void SetZYKCJZE(Currency) override {}
    String GetRemark() override { return String(); }
    void SetRemark(const String&) override {}
    Currency GetSL() override { return Currency(20); }
    void SetDeclareID(const String&) override {}
    void SetPeriodStart(TDateTime) override {}
    void SetPeriodEnd(TDateTime) override {}
    void SetKCJJCXMHJ(Currency) override {}
    void SetYNSSDE(Currency) override {}
    void SetYNSE(Currency) override {}
    void SetSJYNSE(Currency) override {}
};

class TLineList : public TInterfacedObjectT<IZDGXHLTaxDetailItems> {
public:
    // Holds references to the manager's lines, not copies of their texts, so a loaded list costs
    // little more than its pointer array.
    std::vector<IntfPtr<IInterface>> Items;
    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void Clear() override { Items.clear(); }
    void Add(IInterface* Item) override { Items.emplace_back(Item); }
    void Add(IZDGXHLTaxDetailItem* Item) override { Items.emplace_back(static_cast<IInterface*>(Item)); }
    // An index out of range throws std::out_of_range; a negative one does too, because the cast
    // turns it into a huge size_t.
    void GetItem(Integer Index, IntfPtr<IInterface>& Item) override { Item = Items.at(static_cast<size_t>(Index)); }
};

class TRowList : public TInterfacedObjectT<IZDGXHLTaxSummaryItems> {
public:
    // Decides the whole content: the list has one item when this is set and none when it is null.
    // Clear and Add leave it alone.
    IntfPtr<fakes::TFakeTaxSummaryItem> Row;
    Integer GetCount() override { return Row ? 1 : 0; }
    void Clear() override {}
    void Add(IInterface*) override {}
    void Add(IZDGXHLTaxSummaryItem*) override {}
    void GetItem(Integer, IntfPtr<IInterface>& Item) override { Item = static_cast<IZDGXHLTaxSummaryItem*>(Row.get()); }
    // Exact comparison with the single row; another id, or no row at all, yields null.
    void FindByDeclareID(const String& Id, IntfPtr<IZDGXHLTaxSummaryItem>& Item) override {
        Item = Row && Row->DeclareID == Id ? IntfPtr<IZDGXHLTaxSummaryItem>(Row.get()) : nullptr;
    }
};

// Drops whatever filter is put into it. LoadDetails ignores its condition as well, so a query gets
// the full set of lines.
class TCondition : public TInterfacedObjectT<IZDGXHLQueryCondition> {
public:
    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    void SetName(const char*) override {}
    void SetZZLX(const char*) override {}
    void SetZZHM(const char*) override {}
    void SetDeclareID(const char*) override {}
    void SetZGSWJGMC(const char*) override {}
    void SetPeriod(const char*) override {}
};

// One row and its million lines; nothing recorded.
class TBenchTaxMgr : public TInterfacedObjectT<IZDGXHLTaxMgr> {
public:
    IntfPtr<fakes::TFakeTaxSummaryItem> Row{New<fakes::TFakeTaxSummaryItem>()};
    // Kept as TLine rather than as the interface, so Fill and the baseline's keys can reach the
    // fields directly.
    std::vector<IntfPtr<TLine>> Stored;

    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    void NewDetailItem(IntfPtr<IZDGXHLTaxDetailItem>& Item) override { Item = IntfPtr<IZDGXHLTaxDetailItem>(New<TLine>()); }
    void NewDetailItems(IntfPtr<IZDGXHLTaxDetailItems>& Items) override {
        Items = IntfPtr<IZDGXHLTaxDetailItems>(New<TLineList>());
    }
    void NewSummaryItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item) override { Item = nullptr; }
    void NewSummaryItems(IntfPtr<IZDGXHLTaxSummaryItems>& Items) override {
        // The new list shares the manager's own row, so its DeclareID is the one Fill assigned.
        auto* L = New<TRowList>();
        L->Row = Row;
        Items = IntfPtr<IZDGXHLTaxSummaryItems>(L);
    }
    void NewQueryCondition(IntfPtr<IZDGXHLQueryCondition>& C) override {
        C = IntfPtr<IZDGXHLQueryCondition>(New<TCondition>());
    }
    Integer LoadDetails(IntfPtr<IZDGXHLTaxDetailItems>& Items, IZDGXHLQueryCondition*, IProgress*) override {
        // Items must come from NewDetailItems: the cast recovers the concrete list so that its
        // vector can be filled directly.
        auto* L = dynamic_cast<TLineList*>(Items.get());
        L->Items.clear();
        // One allocation of the final size keeps regrowth out of the load time and spare capacity
        // out of the heap figures.
        L->Items.reserve(Stored.size());
        for (auto& S : Stored) L->Items.emplace_back(static_cast<IZDGXHLTaxDetailItem*>(S.get()));
        return 0;
    }
    // Reports 0 like LoadDetails but leaves Items as it was. The saving, importing, exporting and
    // printing calls below do nothing and answer -1.
    Integer LoadSummaries(IntfPtr<IZDGXHLTaxSummaryItems>&, IZDGXHLQueryCondition*, IProgress*) override { return 0; }
    Integer SaveDetails(IZDGXHLTaxDetailItems*, const String&, IProgress*) override { return -1; }
    Integer SaveSummaries(IZDGXHLTaxSummaryItems*, const String&, IProgress*) override { return -1; }
    Integer ImportSummaries(IntfPtr<IZDGXHLTaxSummaryItems>&, IImportInfo*, IProgress*) override { return -1; }
    Integer ExportSummaries(IExportInfo*, IProgress*) override { return -1; }
    Integer PrintSummaries(IPrintInfo*, IProgress*) override { return -1; }
    void GetLastResult(IntfPtr<IResultInfo>& Result) override { Result = nullptr; }
    Integer GetTaxAuthorityNames(TStrings*) override { return -1; }
};

// Appends to Stored, so call it once per manager; a second call would double the lines and fail
// the row count check.
void Fill(TBenchTaxMgr& Mgr) {
    Mgr.Row->DeclareID = "D1";
    Mgr.Stored.reserve(Lines);
    // The fixed seed gives every run the same lines, which keeps results comparable.
    std::mt19937 Rng(2024);
    for (int I = 0; I < Lines; ++I) {
        // Names have 2 or 3 characters out of 24, so at most 576 + 13,824 = 14,400 different ones
        // for about 950,000 lines; the rest are Latin. Equal keys are therefore frequent, and the
        // sort's stability gets real work.
        TBenchLine B = RandomLine(Rng, 24, 2);
        IntfPtr<TLine> L(New<TLine>());
        L->XM = B.XM;
        L->ZZHM = B.ZZHM;
        L->SRE = B.Amount;
        L->YNSE = B.Cents;
        Mgr.Stored.push_back(std::move(L));
    }
}

void BM_DetailsPageMillionLines(benchmark::State& State) {
    Talvenor::Stop();
    ModuleLibHost::Reset();
    auto Host = std::make_unique<fakes::TFakeServiceHost>();
    Host->Debugger->Tracing = false;
    IntfPtr<fakes::TScreenGlobalAccess> Access(New<fakes::TScreenGlobalAccess>());
    IntfPtr<TBenchTaxMgr> Mgr(New<TBenchTaxMgr>());
    IntfPtr<fakes::TFakeCodeDict> Dict(New<fakes::TFakeCodeDict>());
    IntfPtr<fakes::TFakeMenuManager> Menu(New<fakes::TFakeMenuManager>());
    // The services are registered before Talvenor::Start, so they are in the factory by the time
    // start-up or the page asks for them.
    Host->Factory->AddSingleton(IGlobalAccess::IID, static_cast<IGlobalAccess*>(Access.get()));
    Host->Factory->AddSingleton(IZDGXHLTaxMgr::IID, static_cast<IZDGXHLTaxMgr*>(Mgr.get()));
    Host->Factory->AddSingleton(ICodeDict::IID, static_cast<ICodeDict*>(Dict.get()));
    Host->Factory->AddSingleton(IMenuManager::IID, static_cast<IMenuManager*>(Menu.get()));
    Talvenor::Start();
    Fill(*Mgr);

    // The baseline's keys: the names in GBK with a..z upper-cased.
    std::vector<std::string> Keys;
    Keys.reserve(Lines);
    // Same order as the lines the page loads, so both stable sorts start from the same input.
    for (const auto& L : Mgr->Stored) Keys.push_back(BaselineKey(L->XM));
    // What the page's list alone holds per line.
    long long ListBytes = 0;
    {
        IntfPtr<IZDGXHLTaxDetailItems> L;
        Mgr->NewDetailItems(L);
        // Read after the list object exists, so the difference is only what loading adds. The list
        // is released at the end of the block and does not weigh on the passes below.
        long long B = GHeap.load();
        Mgr->LoadDetails(L, nullptr, nullptr);
        ListBytes = GHeap.load() - B;
    }

    double Load = 0, Sort = 0, Paint = 0, Base = 0, PageBytes = 0;
    for (auto _ : State) {
        // Building the page and its bitmap comes before both T0 and Before, so neither the times
        // nor the page's bytes include it.
        auto* Page = New<Tfrm_ZDGXHLTaxInfo>(Application);
        Page->ParseParams("Handle=0;UNIQUEDECLAREID=D1;DATASCAN=0;");
        Page->SetBounds(0, 0, 1200, 800);
        auto Bitmap = std::make_unique<TBitmap>();
        Bitmap->SetPixelFormat(pf32bit);
        Bitmap->SetSize(1200, 800);
        long long Before = GHeap.load();

        auto T0 = std::chrono::steady_clock::now();
        Page->Show();
        auto T1 = std::chrono::steady_clock::now();
        // Taken before the first paint, so memory that painting allocates is not counted as loaded
        // data.
        PageBytes += static_cast<double>(GHeap.load() - Before);
        TVSTFrame* F = Page->Grid->GetFrame();
        F->vstMain->PaintTo(Bitmap->GetCanvas()->GetHandle(), 0, 0);
        F->vstFooter->PaintTo(Bitmap->GetCanvas()->GetHandle(), 0, 0);
        auto T2 = std::chrono::steady_clock::now();
        // Calls the click handler directly on column 1, without going through a mouse message, so
        // T3 is read as soon as the handler returns.
        Page->Grid->GetMainViewer()->DoHeaderClick(F->vstMain->GetHeader(), 1, mbLeft, TShiftState(), 0, 0);
        auto T3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Bitmap->GetScanLine(0));
        // Checked after T3 to stay out of the timings. SkipWithError only marks the run as failed;
        // the rest of the pass still runs and frees the page.
        if (Page->Grid->GetRows()->GetCount() != Lines) State.SkipWithError("the page did not load every line");

        // Repeated in each pass so that page and baseline meet similar machine conditions, and
        // outside T0 to T3 so that it does not count as page time.
        Base += StableSortSeconds(Keys);

        Load += Seconds(T0, T1);
        Paint += Seconds(T1, T2);
        Sort += Seconds(T2, T3);
        State.SetIterationTime(Seconds(T0, T3));
        Page->Free();
        // Handles messages still queued now, outside the timed span, instead of during the next
        // page's load.
        Application->ProcessMessages();
    }
    const double N = static_cast<double>(State.iterations());
    State.counters["load_ms"] = 1000 * Load / N;
    State.counters["paint_ms"] = 1000 * Paint / N;
    State.counters["sort_ms"] = 1000 * Sort / N;
    State.counters["stable_sort_ms"] = 1000 * Base / N;
    // A ratio of sums, so the number of passes cancels out: 3.6 s of sorting against 3.0 s of
    // baseline gives 1.2.
    State.counters["vs_stable_sort"] = Sort / Base;
    State.counters["bytes_per_line_page"] = PageBytes / N / Lines;
    // ListBytes was measured once, so the page's bytes are averaged before it is subtracted. For
    // example, 200 MB per page less an 8 MB list leaves 192 bytes per line.
    State.counters["bytes_per_line_grid"] = (PageBytes / N - static_cast<double>(ListBytes)) / Lines;

    Mgr->Stored.clear();
    // The local references are dropped only after FreeAll and Stop, so the fakes still exist if
    // either of those calls into them. The host goes after them.
    Host->Factory->FreeAll();
    Talvenor::Stop();
    Access = nullptr;
    Mgr = nullptr;
    Dict = nullptr;
    Menu = nullptr;
    Host.reset();
    ModuleLibHost::Reset();
}
// Manual time makes the reported figure the sum of SetIterationTime, leaving out set-up, baseline
// and teardown. The pass count is fixed because each pass handles a million lines.
BENCHMARK(BM_DetailsPageMillionLines)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
