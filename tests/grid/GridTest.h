// Shared fixture of the grid tests: manual clock, a shown borderless form with a panel
// for the viewer, shareholder records in a fake item list, injected input and pumping.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Desktop.h"
#include "FakeRecords.h"
#include "Input.h"
#include "TestKit.h"
#include "f_VstGridView.h"

class GridTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = New<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(40, 40, 640, 420);
        Panel = New<TVrelPanel>(Form);
        Panel->SetParent(Form);
        Panel->SetAlign(alClient);
        Items = IntfPtr<fakes::TFakeItems>(New<fakes::TFakeItems>());
    }
    void TearDown() override {
        // The viewer goes while its panel stands, as the pages do it.
        FreeAndNil(Viewer);
        GuiTest::TearDown();
        Items = nullptr;
    }

    struct TCol {
        const char* Caption;
        const char* Field;
        int Width = 120;
        TVSTSortKind Sort = srtNumeric;
        TVSTSummaryKind Summary = skNone;
        const char* Format = "";
    };
    // A viewer as the pages make it: business value object, optional check column,
    // the columns given, built. Shown on the form.
    TVSTGridViewer* MakeViewer(std::vector<TCol> Cols, bool Checks = false, bool Flat = false, bool Show = true) {
        Viewer = new TVSTGridViewer(Panel);
        Viewer->SetValueObject(IntfPtr<IPropValueObject>(New<TBusinessValueObject>()));
        if (Checks) {
            Viewer->GetOptions()->SetCheckBoxes(true);
            Viewer->GetOptions()->SetShowSelectAll(true);
        }
        if (Flat) Viewer->SetStyle(gstFlat);
        TVSTColumns* C = Viewer->GetColumns();
        C->Clear();
        if (Checks) {
            TVSTColumn* K = C->Add();
            K->SetWidth(30);
            K->SetFixed(true);
        }
        for (const TCol& D : Cols) {
            TVSTColumn* K = C->Add();
            K->SetCaption(D.Caption);
            K->SetFieldName(D.Field);
            K->SetWidth(D.Width);
            K->SetSortKind(D.Sort);
            K->GetFooter()->SetSummaryKind(D.Summary);
            K->GetFooter()->SetFormat(D.Format);
        }
        Viewer->BuildColumns();
        if (Show) {
            Form->Show();
            Pump();
        }
        return Viewer;
    }
    // One record per entry: field key -> text.
    void AddRecords(const std::vector<std::map<String, String>>& Recs) {
        for (const auto& R : Recs) Items->AddRecord<fakes::TFakeRecord>(R);
    }
    // The page's load: BeginLoad, rows, RefreshData, EndLoad in a finally block.
    void Load() {
        Viewer->BeginLoad();
        try {
            Viewer->GetRows()->Clear();
            Items->FillRows(Viewer->GetRows());
            Viewer->RefreshData();
        } catch (...) {
            Viewer->EndLoad();
            throw;
        }
        Viewer->EndLoad();
        Pump();
    }
    TVirtualStringTree* Main() { return Viewer->GetFrame()->vstMain; }
    TVirtualStringTree* Footer() { return Viewer->GetFrame()->vstFooter; }
    // The cell texts of a column in display order.
    std::vector<String> Column(TColumnIndex Col) {
        std::vector<String> Out;
        for (PVirtualNode N = Main()->GetFirst(); N; N = Main()->GetNext(N)) Out.push_back(Main()->GetText(N, Col));
        return Out;
    }
    // The item in the node at display position Row.
    void* NodeItemAt(int Row) {
        PVirtualNode N = Main()->GetFirst();
        for (int I = 0; I < Row && N; ++I) N = Main()->GetNext(N);
        return N ? *static_cast<Pointer*>(Main()->GetNodeData(N)) : nullptr;
    }
    static TPoint At(TControl* C, int X, int Y) { return C->ClientToScreen(Point(X, Y)); }
    // A single click: the clock moves on first, so two clicks never make a double click.
    void Click(TControl* C, int X, int Y) {
        Clock::Advance(1000);
        TPoint P = At(C, X, Y);
        InjectClick(P.x, P.y);
        Pump();
    }
    void DoubleClick(TControl* C, int X, int Y) {
        Clock::Advance(1000);
        TPoint P = At(C, X, Y);
        InjectClick(P.x, P.y);
        InjectClick(P.x, P.y);
        Pump();
    }
    void Key(UINT Vk, std::initializer_list<UINT> Mods = {}) {
        for (UINT M : Mods) InjectKeyDown(M);
        InjectKeyPress(Vk);
        for (UINT M : Mods) InjectKeyUp(M);
        Pump();
    }
    // Centre of the header cell of a column of vstMain, in its client coordinates.
    TPoint HeaderPoint(TColumnIndex Col) {
        int L, R;
        Main()->GetHeader()->GetColumns()->GetColumnBounds(Col, L, R);
        return Point((L + R) / 2, Main()->GetHeader()->GetHeight() / 2);
    }
    void ClickHeader(TColumnIndex Col) {
        TPoint P = HeaderPoint(Col);
        Click(Main(), P.x, P.y);
    }
    // Centre of a cell of the row in display position Row.
    TPoint CellPoint(int Row, TColumnIndex Col) {
        PVirtualNode N = Main()->GetFirst();
        for (int I = 0; I < Row && N; ++I) N = Main()->GetNext(N);
        TRect R = Main()->GetDisplayRect(N, Col, false);
        return Point((R.left + R.right) / 2, (R.top + R.bottom) / 2);
    }
    void ClickCell(int Row, TColumnIndex Col, std::initializer_list<UINT> Mods = {}) {
        TPoint P = CellPoint(Row, Col);
        for (UINT M : Mods) InjectKeyDown(M);
        Click(Main(), P.x, P.y);
        for (UINT M : Mods) InjectKeyUp(M);
        Pump();
    }
    TForm* Form = nullptr;
    TVrelPanel* Panel = nullptr;
    TVSTGridViewer* Viewer = nullptr;
    IntfPtr<fakes::TFakeItems> Items;
};

// The raw item pointer of record I of the list.
inline void* ItemAt(fakes::TFakeItems* L, size_t I) { return L->Items[I].get(); }
