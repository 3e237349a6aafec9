// The grid viewer: the list component of every list page. A page creates one
// TVSTGridViewer on one of its panels, defines its columns, binds its handlers and
// hands it the rows as raw item pointers; the viewer shows one row per item in the
// main tree, a totals row in the footer tree, optional check boxes with a select-all
// box, sorts on a header click and scrolls both trees together (TVSTFrame).
//
// Parts: TVSTMainViewer drives vstMain (header, rows, cell texts, sorting, checks,
// painting), TVSTFooterViewer and TVSTDataSummary the footer, TVSTEvents holds the
// page's item-level handlers and opens the read-only cell box (TPropertyEditLink).
//
// Calling order the viewer relies on: create; handlers; value object; check boxes
// and select-all; style and heights; columns and BuildColumns; then each load as
// BeginLoad, Rows, RefreshData and (in a finally block) EndLoad. Rows must not change
// outside a load: the tree reads them whenever it initialises a row. The items stay
// the page's: the list that holds them must outlive the rows loaded from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes.h"
#include "VirtualTrees.h"
#include "f_PropValue.h"
#include "f_frmVST.h"
#include "vrelPanel.h"

enum TVSTGridStyle : int { gstStandard = 1, gstFlat = 2 };
enum TVSTSortKind : uint8_t { srtNumeric, srtText, srtCustom, srtNone };
enum TVSTDisplayKind : uint8_t { dkText, dkNumber, dkDate, dkYesNo };
enum TVSTSummaryKind : uint8_t { skNone, skSum, skMin, skMax, skCount, skAverage };

class TVSTGridViewer;
class TVSTColumn;
class TVSTColumns;
class TVSTFooterColumn;

// Item-level handlers of a page.
using TVSTItemEvent = TEvent<void*, Integer>;                    // Item, Level
using TVSTItemSelectEvent = TEvent<void*>;                       // Item
using TVSTGetCellTextEvent = TEvent<void*, void*, Integer, Integer, String&>;  // ParentItem, Item, Level, Column, CellText
using TVSTCompareValuesEvent = TEvent<const Variant&, const Variant&, Integer&, const String&>;  // V1, V2, Result, Key
using TVSTSummaryValueEvent = TEvent<TVSTFooterColumn*, Variant&, bool&>;
using TVSTSortChangedEvent = TEvent<TVSTColumn*, bool>;
using TVSTCreateCellEditorEvent = TEvent<void*, Integer, IntfPtr<IVTEditLink>&>;
using TVSTPaintCellTextEvent = TVTPaintText;

// 0 when A = B, -1 when A < B, 1 when A > B.
int CompareFloat(double A, double B);
// A number pattern from the locale's currency settings (decimals, symbol with "," and
// "." quoted, placed by CurrencyFormat), e.g. "¥,0.00" for the Chinese locale.
String CurrencyFormatPattern();

// ---------------------------------------------------------------------------
// Column definitions

class TVSTFooterColumn : public TObject {
public:
    TVSTFooterColumn() = default;

    // The footer text of a summary value: Null gives the empty text; skNone the text
    // of the value; otherwise the pattern (Format, or the default of the value's
    // type): a Currency exactly, any other non-date value as a real number, a date
    // as its text after the pattern as a prefix.
    virtual String FormatValue(const Variant& Value);
    virtual String GetDefaultFormat(TVarType VarType);
    // Sums and averages keep the extended precision they were added in; formatted as
    // FormatValue formats a real value.
    String FormatExtended(long double Value);

    const String& GetFormat() const { return FFormat; }
    void SetFormat(const String& Value) { FFormat = Value; }
    TVSTColumn* GetColumn() const { return FColumn; }
    void SetColumn(TVSTColumn* Value) { FColumn = Value; }
    TVSTSummaryKind GetSummaryKind() const { return FSummaryKind; }
    void SetSummaryKind(TVSTSummaryKind Value) { FSummaryKind = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }

private:
    String FFormat;
    TVSTColumn* FColumn = nullptr;
    TVSTSummaryKind FSummaryKind = skNone;
    TAlignment FAlignment = taLeftJustify;
};

class TVSTColumn : public TObject {
public:
    TVSTColumn();
    ~TVSTColumn() override;

    bool GetFixed() const { return FFixed; }
    void SetFixed(bool Value) { FFixed = Value; }
    bool GetTagFlag() const { return FTagFlag; }
    void SetTagFlag(bool Value) { FTagFlag = Value; }
    const String& GetTagText() const { return FTagText; }
    void SetTagText(const String& Value) { FTagText = Value; }
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value) { FFieldName = Value; }
    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    TVSTSortKind GetSortKind() const { return FSortKind; }
    void SetSortKind(TVSTSortKind Value) { FSortKind = Value; }
    TVSTDisplayKind GetDisplayKind() const { return FDisplayKind; }
    void SetDisplayKind(TVSTDisplayKind Value) { FDisplayKind = Value; }
    TVSTFooterColumn* GetFooter() const { return FFooter; }
    // The cell font of the standard style, made on first use.
    TFont* GetFont();
    bool HasFont() const { return FFont != nullptr; }

    TColor Color = clWindow;
    TCursor Cursor = crDefault;
    bool Editable = false;

private:
    bool FFixed = false;
    bool FTagFlag = false;
    String FTagText;
    int FWidth = 120;
    String FFieldName;
    String FCaption;
    TAlignment FAlignment = taLeftJustify;
    TVSTFooterColumn* FFooter;
    bool FVisible = true;
    TFont* FFont = nullptr;
    TVSTSortKind FSortKind = srtNumeric;
    TVSTDisplayKind FDisplayKind = dkText;
};

// The columns' footers in column order; each column owns its own.
class TVSTFooterColumns : public TObject {
public:
    TVSTFooterColumn* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(FItems.size()); }
    void SetColumns(TVSTColumns* Value) { FColumns = Value; }
    TVSTColumns* GetColumns() const { return FColumns; }

private:
    friend class TVSTColumns;
    std::vector<TVSTFooterColumn*> FItems;
    TVSTColumns* FColumns = nullptr;
};

class TVSTColumns : public TObject {
public:
    TVSTColumns();
    ~TVSTColumns() override;
    TVSTColumn* Add();
    void Clear();
    // Nil at or past the count; a negative index raises EListError.
    TVSTColumn* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TVSTFooterColumns* GetFooterColumns() const { return FFooterColumns; }

private:
    std::vector<TVSTColumn*> FItems;
    TVSTFooterColumns* FFooterColumns;
};

// ---------------------------------------------------------------------------
// Switches and colours

class TVSTFuncOptions : public TObject {
public:
    explicit TVSTFuncOptions(TVSTGridViewer* Viewer) : FViewer(Viewer) {}
    bool GetCheckBoxes() const { return FCheckBoxes; }
    void SetCheckBoxes(bool Value);
    bool GetSortable() const { return FSortable; }
    void SetSortable(bool Value);
    bool GetShowSelectAll() const { return FShowSelectAll; }
    // Acts (and stores) only while check boxes are on.
    void SetShowSelectAll(bool Value);
    // RefreshData recalculates the totals only while this is on.
    bool ShowSummary = true;

private:
    TVSTGridViewer* FViewer;
    bool FCheckBoxes = false;
    bool FSortable = true;
    bool FShowSelectAll = false;
};

class TVSTColors : public TObject {
public:
    explicit TVSTColors(TVSTGridViewer* Viewer) : FViewer(Viewer) {}
    TColor GetHeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(TColor Value);
    // Also the footer's selection colours, so that its row never looks selected.
    void SetFooterColor(TColor Value);
    void SetGridLineColor(TColor Value);

private:
    TVSTGridViewer* FViewer;
    TColor FHeaderColor = clBtnFace;
};

class TVSTIteator : public TObject {
public:
    explicit TVSTIteator(TBaseVirtualTree* Tree) : FTree(Tree) {}
    TBaseVirtualTree* GetTree() const { return FTree; }

private:
    TBaseVirtualTree* FTree;
};

// ---------------------------------------------------------------------------
// The main tree

class TVSTMainViewer : public TObject {
public:
    explicit TVSTMainViewer(TVSTGridViewer* Viewer);
    ~TVSTMainViewer() override;

    void Sync();
    void BuildHeader();
    void RefreshData();
    void ShowNothing();
    void* GetFocusedItem();
    TList* GetSelectedItems();
    void SetSortHandlers(bool Value);
    void SetLineStyle(TVTLineStyle Value);

    TVSTGridStyle Style = gstStandard;
    int GetFixedCount() const { return FFixedCount; }
    const String& GetSortKey() const { return FSortKey; }
    bool GetSortAscending() const { return FSortAscending; }
    // Sort keys are built per header click only: true while that table exists.
    bool HasSortKeys() const { return FKeys != nullptr; }

    void DoInitNode(TBaseVirtualTree* Sender, PVirtualNode ParentNode, PVirtualNode Node, TVirtualNodeInitStates& States);
    void DoGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType, String& CellText);
    void DoCompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column, int& Result);
    void DoHeaderClick(TVTHeader* Sender, TColumnIndex Column, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DoBeforeCellPaint(TBaseVirtualTree* Sender, TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TRect CellRect);
    void DoAdvancedHeaderDraw(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements);
    void DoHeaderDrawQueryElements(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements);
    void DoPaintText(TBaseVirtualTree* Sender, TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType);
    void DoChecked(TBaseVirtualTree* Sender, PVirtualNode Node);
    void DoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void DoMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DoMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

    struct TSortKeys;

private:
    void* ItemOf(PVirtualNode Node) const;
    TVSTGridViewer* FViewer;
    TVirtualStringTree* FTree;
    int FFixedCount = 0;
    TList* FRows = nullptr;
    TVSTColumns* FColumns = nullptr;
    IntfPtr<IPropValueObject> FValueObject;
    TList* FSelectedItems = nullptr;
    String FSortKey;
    bool FSortAscending = true;
    TSortKeys* FKeys = nullptr;  // while a header click sorts
};

// ---------------------------------------------------------------------------
// The footer

class TVSTFooterViewer : public TObject {
public:
    explicit TVSTFooterViewer(TVSTGridViewer* Viewer);
    void BuildHeader();
    virtual void DoGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType,
                           String& CellText);
    void DoBeforeCellPaint(TBaseVirtualTree* Sender, TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TRect CellRect);
    void DoPaintText(TBaseVirtualTree* Sender, TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType);

    TVSTGridStyle Style = gstStandard;
    int GetFixedCount() const { return FFixedCount; }

private:
    int FFixedCount = 0;
    TVSTGridViewer* FViewer;
    TVirtualStringTree* FTree;
};

class TVSTDataSummary : public TObject {
public:
    explicit TVSTDataSummary(TVSTGridViewer* Viewer) : FViewer(Viewer) {}
    void Sync();
    void Calculate();
    // Rows whose value is no number are logged under "[TVSTDataSummary.DoSum]" and
    // left out; a Null value adds nothing.
    long double DoSum(const String& Key);
    long double Average(const String& Key);
    // The row value that is the smallest (largest) number; values that are no number
    // are left out; Null when no row has a number.
    Variant Min(const String& Key);
    Variant Max(const String& Key);

private:
    Variant Extreme(const String& Key, bool Largest);
    TVSTGridViewer* FViewer;
    TList* FRows = nullptr;
    TVSTColumns* FColumns = nullptr;
    IntfPtr<IPropValueObject> FValueObject;
};

// ---------------------------------------------------------------------------
// Tree events and the cell box

class TVSTEvents : public TObject {
public:
    explicit TVSTEvents(TVSTGridViewer* Viewer);

    void SetOnItemClick(TVSTItemEvent Value);
    void SetOnItemDblClick(TVSTItemEvent Value);
    void SetOnGetCellText(TVSTGetCellTextEvent Value);

    void DoChange(TBaseVirtualTree* Sender, PVirtualNode Node);
    void DoClick(TObject* Sender);
    void DoDblClick(TObject* Sender);
    void DoCreateEditor(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, IntfPtr<IVTEditLink>& EditLink);
    void DoGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType, String& CellText);

    TVSTCreateCellEditorEvent OnCreateCellEditor;
    TVSTItemSelectEvent OnItemSelect;
    TVSTItemEvent OnItemDblClick;
    TVSTGetCellTextEvent OnGetCellText;
    TVSTCompareValuesEvent OnCompareValues;
    TVSTSummaryValueEvent OnSummaryValue;
    TVSTItemEvent OnItemClick;
    TVSTSortChangedEvent OnSortChanged;
    TVSTPaintCellTextEvent OnPaintCellText;

private:
    TVSTGridViewer* FViewer;
    TVirtualStringTree* FTree;
};

// The read-only cell box: the cell's text, selectable and copyable; Enter ends, Esc
// cancels, Up and Down (without Shift, Ctrl or Alt) move the tree's focus; a double
// click goes to the page's double-click handler with the row's item.
class TPropertyEditLink : public TInterfacedObjectT<IVTEditLink> {
public:
    explicit TPropertyEditLink(TVSTItemEvent OnDblClick);
    ~TPropertyEditLink() override;

    bool BeginEdit() override;
    bool CancelEdit() override;
    bool EndEdit() override;
    TRect GetBounds() override;
    bool PrepareEdit(TBaseVirtualTree* Tree, PVirtualNode Node, TColumnIndex Column) override;
    void ProcessMessage(TMessage& Message) override;
    void SetBounds(TRect R) override;

    TXPQuomaEditEx* GetEdit() const { return FEdit; }

    void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void EditDblClick(TObject* Sender);

private:
    TXPQuomaEditEx* FEdit = nullptr;
    TCustomVirtualStringTree* FTree = nullptr;
    PVirtualNode FNode = nullptr;
    TColumnIndex FColumn = NoColumn;
    TVSTItemEvent FOnDblClick;
};

// ---------------------------------------------------------------------------
// The facade

class TVSTGridViewer : public TObject {
public:
    // Raises "AParent can not nil!" for a nil panel (nothing stays allocated).
    explicit TVSTGridViewer(TVrelPanel* AParent);
    ~TVSTGridViewer() override;

    void SetValueObject(IntfPtr<IPropValueObject> Value);
    IPropValueObject* GetValueObject() const { return FValueObject.get(); }
    // Only gstFlat acts.
    void SetStyle(TVSTGridStyle Value);
    TVSTGridStyle GetStyle() const { return FStyle; }
    void SetRowHeight(int Value);
    void SetHeaderHeight(int Value);
    // The footer's row height; the footer tree is 2 pixels higher.
    void SetFooterHeight(int Value);

    void BuildColumns();
    void BeginLoad();
    void RefreshData();
    void EndLoad();
    // Items of the selected rows in tree order (rows without an item skipped); the
    // list is refilled on every call.
    TList* GetSelectedItems();
    void* GetFocusedItem();

    // Nil once the frame is gone (its panel freed it).
    TVSTFrame* GetFrame() const { return FFrame; }
    TVrelPanel* GetParent() const { return FParent; }
    TVSTMainViewer* GetMainViewer() const { return FMainViewer; }
    TVSTFooterViewer* GetFooterViewer() const { return FFooterViewer; }
    TList* GetRows() const { return FRows; }
    TVSTColumns* GetColumns() const { return FColumns; }
    TVSTIteator* GetIterator() const { return FIterator; }
    TVSTEvents* GetEvents() const { return FEvents; }
    TVSTColors* GetColors() const { return FColors; }
    TVSTFuncOptions* GetOptions() const { return FOptions; }
    TVSTDataSummary* GetSummary() const { return FSummary; }
    std::vector<Variant>& FooterValues() { return FFooterValues; }

    bool Editable = false;

private:
    void FrameDestroyed(TObject* Sender);

    TVSTGridStyle FStyle = gstStandard;
    TVSTFrame* FFrame = nullptr;
    TVrelPanel* FParent = nullptr;
    TVSTMainViewer* FMainViewer = nullptr;
    TVSTFooterViewer* FFooterViewer = nullptr;
    TList* FRows = nullptr;
    TVSTColumns* FColumns = nullptr;
    TVSTIteator* FIterator = nullptr;
    TVSTEvents* FEvents = nullptr;
    IntfPtr<IPropValueObject> FValueObject;
    TVSTColors* FColors = nullptr;
    TVSTFuncOptions* FOptions = nullptr;
    std::vector<Variant> FFooterValues;
    TVSTDataSummary* FSummary = nullptr;
};
