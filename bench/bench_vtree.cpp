// The tree at the scale of a large listed company's register: 1,000,000 shareholder
// rows load (RootNodeCount), sort by a text column and paint their first page.
// Baseline in the same run: the same keys sorted in a plain vector with
// std::stable_sort. Painting and scrolling are measured at two row counts to show
// that their cost follows the rows in view, not the rows in the tree.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Graphics.h"
#include "VirtualTrees.h"

namespace {

struct TShareholder {
    String Name;
    String IdNumber;
    String Shares;
};

const std::vector<TShareholder>& Shareholders() {
    static const std::vector<TShareholder> rows = [] {
        std::vector<TShareholder> v(1000000);
        std::mt19937 rng(2024);
        static const char* family[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
        for (size_t i = 0; i < v.size(); ++i) {
            v[i].Name.append(family[rng() % 10]).append("股东").append(std::to_string(rng() % 900000 + 100000));
            v[i].IdNumber.append("1101011980").append(std::to_string(1000000 + rng() % 8999999));
            v[i].Shares.append(std::to_string(rng() % 100000)).append(".00");
        }
        return v;
    }();
    return rows;
}

size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A grid-like tree over the first Rows shareholders: the row pointer in the node's
// data slot, set when the node is initialised; text by column.
class TBench {
public:
    explicit TBench(Cardinal Rows) : FRows(Rows) {
        Tree = New<TVirtualStringTree>(nullptr);
        Tree->SetBounds(0, 0, 800, 600);
        Tree->SetNodeDataSize(sizeof(Pointer));
        Tree->SetDefaultNodeHeight(20);
        Tree->GetHeader()->SetHeight(20);
        Tree->GetHeader()->SetOptions(Tree->GetHeader()->GetOptions() + THeaderOptions{hoVisible});
        Tree->GetTreeOptions()->SetPaintOptions(TVTPaintOptions{toShowHorzGridLines, toShowVertGridLines});
        for (const char* caption : {"股东名称", "证件号码", "持股数量"}) {
            TVirtualTreeColumn* c = Tree->GetHeader()->GetColumns()->Add();
            c->SetText(caption);
            c->SetWidth(220);
        }
        Tree->OnInitNode = TVTInitNodeEvent([](TBaseVirtualTree* S, PVirtualNode, PVirtualNode N, TVirtualNodeInitStates&) {
            *static_cast<Pointer*>(S->GetNodeData(N)) = const_cast<TShareholder*>(&Shareholders()[N->Index]);
        });
        Tree->OnGetText = TVSTGetTextEvent([](TBaseVirtualTree* S, PVirtualNode N, TColumnIndex C, TVSTTextType, String& T) {
            auto* row = *static_cast<TShareholder**>(S->GetNodeData(N));
            T = C == 0 ? row->Name : C == 1 ? row->IdNumber : row->Shares;
        });
        Tree->OnCompareNodes = TVTCompareEvent([](TBaseVirtualTree* S, PVirtualNode A, PVirtualNode B, TColumnIndex, int& R) {
            R = (*static_cast<TShareholder**>(S->GetNodeData(A)))->Name.compare((*static_cast<TShareholder**>(S->GetNodeData(B)))->Name);
        });
        Bitmap = std::make_unique<TBitmap>();
        Bitmap->SetPixelFormat(pf32bit);
        Bitmap->SetSize(800, 600);
    }
    ~TBench() { Tree->Free(); }
    void Load() {
        Tree->Clear();
        Tree->SetRootNodeCount(FRows);
    }
    void Paint() { Tree->PaintTo(Bitmap->GetCanvas()->GetHandle(), 0, 0); }

    TVirtualStringTree* Tree;
    std::unique_ptr<TBitmap> Bitmap;

private:
    Cardinal FRows;
};

void BM_TreeLoad(benchmark::State& state) {
    Shareholders();
    TBench b(static_cast<Cardinal>(state.range(0)));
    size_t before = HeapInUse();
    b.Load();
    size_t bytes = HeapInUse() - before;
    for (auto _ : state) {
        b.Load();
        benchmark::ClobberMemory();
    }
    state.counters["bytes_per_node"] = static_cast<double>(bytes) / static_cast<double>(state.range(0));
    state.counters["sizeof_node"] = sizeof(TVirtualNode);
}
BENCHMARK(BM_TreeLoad)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Sorting includes initialising every node (the grid binds its rows there).
void BM_TreeSortByName(benchmark::State& state) {
    TBench b(static_cast<Cardinal>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        b.Load();
        state.ResumeTiming();
        b.Tree->SortTree(0, sdAscending);
    }
}
BENCHMARK(BM_TreeSortByName)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_BaselineStableSortByName(benchmark::State& state) {
    const auto& rows = Shareholders();
    std::vector<const TShareholder*> v(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < v.size(); ++i) v[i] = &rows[i];
        state.ResumeTiming();
        std::stable_sort(v.begin(), v.end(), [](const TShareholder* a, const TShareholder* b) { return a->Name < b->Name; });
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_BaselineStableSortByName)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TreeLoadSortPaintFirstPage(benchmark::State& state) {
    TBench b(static_cast<Cardinal>(state.range(0)));
    for (auto _ : state) {
        b.Load();
        b.Tree->SortTree(0, sdAscending);
        b.Paint();
    }
}
BENCHMARK(BM_TreeLoadSortPaintFirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A page painted after a scroll to the middle: the same cost at 1,000 and 1,000,000 rows.
void BM_TreeScrollAndPaint(benchmark::State& state) {
    TBench b(static_cast<Cardinal>(state.range(0)));
    b.Load();
    int middle = -static_cast<int>(state.range(0) / 2) * 20;
    bool flip = false;
    for (auto _ : state) {
        b.Tree->SetOffsetY(flip ? middle : middle - 20 * 29);
        flip = !flip;
        b.Paint();
    }
}
BENCHMARK(BM_TreeScrollAndPaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
