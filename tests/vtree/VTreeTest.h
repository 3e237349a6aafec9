// Shared fixture of the tree and range-bar tests: manual clock, a shown borderless
// form to put controls on, and clean-up of what a test leaves.
#pragma once

#include <string>
#include <vector>

#include "GR32_RangeBars.h"
#include "Input.h"
#include "TestKit.h"
#include "VirtualTrees.h"

class VTreeTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = New<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(50, 50, 400, 300);
    }
    // A tree of Rows rows, 20 pixels high, with a 20-pixel header and three columns
    // of 100 pixels, on the shown form; without bars of its own, as the grid's trees.
    TVirtualStringTree* MakeTree(Cardinal Rows, bool Show = true) {
        auto* t = New<TVirtualStringTree>(Form);
        t->SetParent(Form);
        t->SetBounds(0, 0, 320, 220);  // 200 pixels of rows: 10 rows in view
        t->SetBorderStyle(bsNone);
        t->GetScrollBarOptions()->SetScrollBars(ssNone);
        t->SetDefaultNodeHeight(20);
        t->GetHeader()->SetHeight(20);
        t->GetHeader()->SetOptions(t->GetHeader()->GetOptions() + THeaderOptions{hoVisible});
        for (int i = 0; i < 3; ++i) {
            TVirtualTreeColumn* c = t->GetHeader()->GetColumns()->Add();
            c->SetWidth(100);
            c->SetText("C" + std::to_string(i));
        }
        t->SetNodeDataSize(sizeof(void*));
        // Each node carries its creation row in its data slot.
        t->OnInitNode = TVTInitNodeEvent([](TBaseVirtualTree* S, PVirtualNode, PVirtualNode N, TVirtualNodeInitStates&) {
            *static_cast<Pointer*>(S->GetNodeData(N)) = reinterpret_cast<Pointer>(static_cast<intptr_t>(N->Index));
        });
        t->SetRootNodeCount(Rows);
        if (Show) {
            Form->Show();
            Pump();
        }
        return t;
    }
    // Screen point of a client point of a control.
    static TPoint At(TControl* C, int X, int Y) { return C->ClientToScreen(Point(X, Y)); }
    // A single click: the clock moves on first, so two clicks never make a double click.
    void Click(TControl* C, int X, int Y) {
        Clock::Advance(1000);
        TPoint p = At(C, X, Y);
        InjectClick(p.x, p.y);
        Pump();
    }
    void Key(UINT Vk, std::initializer_list<UINT> Mods = {}) {
        for (UINT m : Mods) InjectKeyDown(m);
        InjectKeyPress(Vk);
        for (UINT m : Mods) InjectKeyUp(m);
        Pump();
    }
    static std::vector<Cardinal> Order(TBaseVirtualTree* T, bool SelectedOnly = false);

    TForm* Form = nullptr;
};

// The data slot of each node as a row number (the tests store row numbers there).
inline intptr_t RowOf(TBaseVirtualTree* T, PVirtualNode N) { return reinterpret_cast<intptr_t>(*static_cast<Pointer*>(T->GetNodeData(N))); }

inline std::vector<Cardinal> VTreeTest::Order(TBaseVirtualTree* T, bool SelectedOnly) {
    std::vector<Cardinal> out;
    if (SelectedOnly) {
        for (PVirtualNode n = T->GetFirstSelected(); n; n = T->GetNextSelected(n)) out.push_back(static_cast<Cardinal>(RowOf(T, n)));
    } else {
        for (PVirtualNode n = T->GetFirst(); n; n = T->GetNext(n)) out.push_back(static_cast<Cardinal>(RowOf(T, n)));
    }
    return out;
}
