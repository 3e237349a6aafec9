/*
 * Drives a grid of raw row pointers shown in one virtual tree, with a second tree beneath it for
 * totals. TVSTGridViewer owns the rows, the columns, the value object and the frame; the viewers,
 * the totals and the events hold a pointer back to it and copy what they need when they sync.
 * BuildColumns must come first, since it makes the headers and attaches the frame; RefreshData
 * then makes one root node per row and works out the totals. Each node's data slot holds its item,
 * from which cell texts, sort keys and sums are read by field name.
 */
#include "f_VstGridView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "DateTime.h"
#include "Dialogs.h"
#include "Format.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "f_DebugIntf.h"

namespace {

// Runs F when the scope ends, also by an exception.
template <class F>
class TFinally {
public:
    // F runs inside a destructor, so it must not let an exception out. Several of these in one
    // scope run in reverse order of declaration, and the callers here rely on that.
    explicit TFinally(F Fn) : FFn(std::move(Fn)) {}
    ~TFinally() { FFn(); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FFn;
};

// Null for a node without a data slot as well as for a slot without an item, so callers test just
// the result. While DoHeaderClick sorts by text the slots hold sort keys, and this must not be
// called then.
void* NodeItem(TBaseVirtualTree* Tree, PVirtualNode Node) {
    auto* Slot = static_cast<Pointer*>(Tree->GetNodeData(Node));
    return Slot ? *Slot : nullptr;
}

// The grid's one font of the flat style and of the footer.
void SetFlatFont(TFont* F) {
    F->SetCharset(0);
    F->SetHeight(-13);
    F->SetName("微软雅黑");
    F->SetPitch(fpDefault);
    F->SetSize(9);
}

// A value as a number: numbers and dates by value, texts by the locale's number rules
// (thousands separators allowed in the integer part). False for anything else.
bool ValueToNumber(const Variant& V, double& Out) {
    // Null and empty are no numbers, not zero: they take no part in the minimum or maximum, and
    // numeric sorting puts them among the texts.
    if (V.IsNull() || V.IsEmpty()) return false;
    if (V.IsText()) {
        if (TryStrToFloat(V.RawString(), Out)) return true;
        // Only a thousands separator can make the second attempt worth its while. Other texts
        // leave here without the cost of an exception, which counts when a long column is sorted.
        // A separator of 0 means that none is set.
        if (FormatSettings.ThousandSeparator == 0 || V.RawString().find(FormatSettings.ThousandSeparator) == String::npos)
            return false;
        try {
            // With a comma as separator, "1,234.5" fails the plain conversion above and becomes
            // 1234.5 here.
            Out = V.AsDouble();
            return true;
        } catch (EVariantError&) {
            return false;
        }
    }
    try {
        Out = V.AsDouble();
        return true;
    } catch (Exception&) {
        return false;
    }
}

// The value as an extended real, as the variant addition takes it (a text that is no
// number raises the variant's conversion error). Texts are read at full precision.
long double ToExtended(const Variant& V) {
    switch (V.VType()) {
        case varCurrency:
            // The raw integer counts ten-thousandths: 123456 stands for 12.3456. Dividing it as a
            // long double avoids a detour through double.
            return static_cast<long double>(V.RawInt()) / 10000.0L;
        case varShortInt:
        case varSmallint:
        case varInteger:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
            return static_cast<long double>(V.RawInt());
        case varString:
        case varOleStr: {
            double Check = V.AsDouble();  // validates, and raises for no number
            const String& S = V.RawString();
            String Plain;
            Plain.reserve(S.size());
            for (char C : S) {
                // Rewrites the text into what from_chars takes, which knows no locale, no
                // grouping, no leading blank and no plus sign. With comma grouping and a decimal
                // point, " +1,234.5" becomes "1234.5".
                if (C == FormatSettings.ThousandSeparator) continue;
                if (C == FormatSettings.DecimalSeparator) C = '.';
                if (C == ' ' || C == '\t') continue;
                if (C == '+' && Plain.empty()) continue;
                Plain += C;
            }
            long double L = 0;
            auto R = std::from_chars(Plain.data(), Plain.data() + Plain.size(), L);
            // Anything not read to its last character, or out of range, falls back to the double
            // that the variant conversion has already accepted.
            if (R.ec != std::errc() || R.ptr != Plain.data() + Plain.size()) return Check;
            return L;
        }
        default:
            return V.AsDouble();
    }
}

// Header and footer columns follow the grid's column: hidden ones are counted, and only
// the leading run of fixed columns stays fixed.
void MirrorColumn(TVirtualTreeColumn* H, TVSTColumn* C, TVTColumnOptions O, bool& Leading, int& Hidden, int& Fixed) {
    if (C->GetVisible()) {
        O.Include(coVisible);
    } else {
        O.Exclude(coVisible);
        ++Hidden;
    }
    if (Leading && C->GetFixed()) {
        O.Include(coFixed);
        ++Fixed;
    } else {
        Leading = false;
        O.Exclude(coFixed);
    }
    H->SetOptions(O);
}

}  // namespace

// Exact comparison without a tolerance, so that numbers which differ only in their last bits still
// have an order.
int CompareFloat(double A, double B) {
    if (A == B) return 0;
    return A < B ? -1 : 1;
}

// Builds one section of a number pattern from the locale's currency settings; GetDefaultFormat
// puts it into both the positive and the negative section. With two decimals, the symbol "$" and
// format 0 it gives "$,0.00"; format 3 gives ",0.00 $".
String CurrencyFormatPattern() {
    const TFormatSettings& FS = FormatSettings;
    // Without decimals the point stays: the formatting shows it only when digits follow.
    String Digits = ",0.";
    if (FS.CurrencyDecimals > 0) Digits.append(static_cast<size_t>(FS.CurrencyDecimals), '0');
    String Symbol;
    for (char C : FS.CurrencyString) {
        // Comma and point have a meaning in a number pattern, so inside the symbol they are
        // quoted: "kr." becomes "kr'.'".
        if (C == ',' || C == '.') {
            Symbol += '\'';
            Symbol += C;
            Symbol += '\'';
        } else {
            Symbol += C;
        }
    }
    if (Symbol.empty()) return Digits;
    switch (FS.CurrencyFormat) {
        case 1: return Digits + Symbol;
        case 2: return Symbol + " " + Digits;
        case 3: return Digits + " " + Symbol;
        default: return Symbol + Digits;
    }
}

// ---------------------------------------------------------------------------
// Columns

TVSTColumn::TVSTColumn() : FFooter(new TVSTFooterColumn) {}

// The footer belongs to its column and dies with it; the footer list only borrows the pointer.
TVSTColumn::~TVSTColumn() {
    delete FFont;
    delete FFooter;
}

// The font is made on first use, so FFont stays null for a column whose font nobody has asked for.
TFont* TVSTColumn::GetFont() {
    if (!FFont) FFont = new TFont;
    return FFont;
}

TVSTFooterColumn* TVSTFooterColumns::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FItems[static_cast<size_t>(Index)];
}

// The footer list exists before any column does, because Add writes to both lists.
TVSTColumns::TVSTColumns() : FFooterColumns(new TVSTFooterColumns) { FFooterColumns->SetColumns(this); }

TVSTColumns::~TVSTColumns() {
    // The footer list must still exist while the columns go.
    Clear();
    delete FFooterColumns;
}

// Both lists grow together, so a column and its footer share one index. The footer viewer and the
// totals rely on this when they look up a footer or a value by column number.
TVSTColumn* TVSTColumns::Add() {
    auto* C = new TVSTColumn;
    C->GetFooter()->SetColumn(C);
    FFooterColumns->FItems.push_back(C->GetFooter());
    FItems.push_back(C);
    return C;
}

void TVSTColumns::Clear() {
    std::vector<TVSTColumn*> Old;
    // The list is emptied before the first column is deleted, so a look at it meanwhile finds no
    // freed column.
    Old.swap(FItems);
    for (TVSTColumn* C : Old) delete C;
    FFooterColumns->FItems.clear();
}

// The two ends differ: a negative index raises, while one past the end gives null. Callers that
// use the result at once must check the upper bound themselves.
TVSTColumn* TVSTColumns::GetItem(int Index) const {
    if (Index < 0) throw EListError(Format("List index out of bounds (%d)", {Index}));
    if (Index >= GetCount()) return nullptr;
    return FItems[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------------------
// Footer formatting

String TVSTFooterColumn::GetDefaultFormat(TVarType VarType) {
    static const char* const CurrencyTable[] = {"%s;-%s", "MIN=%s;MIN=-%s", "MAX=%s;MAX=-%s", "0", "AVG=%s;AVG=-%s"};
    static const char* const DateTable[] = {"", "MIN=", "MAX=", "0", "AVG="};
    static const char* const OtherTable[] = {"0.00;-0.00", "MIN=0.00;MIN=-0.00", "MAX=0.00;MAX=-0.00", "0",
                                             "AVG=0.00;AVG=-0.00"};
    // The summary kind less one is the index into the tables, so their entries must stay in the
    // order of the enumeration. A kind beyond skAverage would read past their end.
    if (FSummaryKind == skNone || FSummaryKind > skAverage) return String();
    size_t I = static_cast<size_t>(FSummaryKind) - 1;
    if (VarType == varCurrency) {
        String P = CurrencyTable[I];
        String Pattern = CurrencyFormatPattern();
        // The search goes on behind the inserted pattern, so a currency symbol that itself
        // contains "%s" is not replaced again and the loop ends. For an average and the pattern
        // "$,0.00" the result is "AVG=$,0.00;AVG=-$,0.00".
        for (size_t At = P.find("%s"); At != String::npos; At = P.find("%s", At + Pattern.size()))
            P.replace(At, 2, Pattern);
        return P;
    }
    if (VarType == varDate) return DateTable[I];
    return OtherTable[I];
}

// Formats a single value: a minimum, a maximum, a count or what a page supplied. Null gives the
// empty text, which is how a minimum over no numbers stays blank. The column's own format goes
// before the default one for the value's type.
String TVSTFooterColumn::FormatValue(const Variant& Value) {
    if (Value.IsNull()) return String();
    if (FSummaryKind == skNone) return VarToStr(Value);
    String Pattern = FFormat.empty() ? GetDefaultFormat(Value.VType()) : FFormat;
    // A count is a plain number even if the page hands it over as a date, so it takes the number
    // path.
    if (Value.VType() != varDate || FSummaryKind == skCount) {
        if (Value.VType() == varCurrency) return FormatCurr(Pattern, Value.AsCurrency());
        // Every real goes through the extended formatting, a double too: its 18-digit
        // expansion decides the rounding, as for the sums.
        if (Value.IsText()) return FormatFloatExt(Pattern, ToExtended(Value));
        return FormatFloatExt(Pattern, static_cast<long double>(Value.AsDouble()));
    }
    TDateTime D = Value.AsDateTime();
    // The whole part is the day and the fraction the time. 45000.5 prints date and time, 0.25 only
    // the time, 45000 only the date.
    double Days = std::trunc(static_cast<double>(D));
    bool HasTime = static_cast<double>(D) - Days != 0;
    String Text = HasTime ? (Days != 0 ? DateTimeToStr(D) : TimeToStr(D)) : DateToStr(D);
    // For a date the pattern is no format but a prefix put before the text, such as "MIN=".
    return Pattern + Text;
}

// For sums and averages, which have lost the type of their values. The default is therefore that
// of a double, "0.00;-0.00" for a sum, even if the column holds Currency.
String TVSTFooterColumn::FormatExtended(long double Value) {
    if (FSummaryKind == skNone) return FormatFloatExt("", Value);
    String Pattern = FFormat.empty() ? GetDefaultFormat(varDouble) : FFormat;
    return FormatFloatExt(Pattern, Value);
}

// ---------------------------------------------------------------------------
// Switches and colours

void TVSTFuncOptions::SetCheckBoxes(bool Value) {
    FCheckBoxes = Value;
    TVirtualStringTree* Tree = FViewer->GetFrame()->vstMain;
    TVTMiscOptions O = Tree->GetTreeOptions()->GetMiscOptions();
    if (Value) {
        O.Include(toCheckSupport);
        Tree->OnChange = TVTChangeEvent(FViewer->GetEvents(), &TVSTEvents::DoChange);
    } else {
        O.Exclude(toCheckSupport);
    }
    Tree->GetTreeOptions()->SetMiscOptions(O);
}

void TVSTFuncOptions::SetSortable(bool Value) {
    FSortable = Value;
    FViewer->GetMainViewer()->SetSortHandlers(Value);
}

void TVSTFuncOptions::SetShowSelectAll(bool Value) {
    // Without check boxes the call is dropped and the stored value stays as it was, so
    // SetCheckBoxes(true) has to come first.
    if (!FCheckBoxes) return;
    FShowSelectAll = Value;
    FViewer->GetFrame()->ShowSelectAll(Value, FViewer->GetColors()->GetHeaderColor());
}

// The select-all box takes the same colour so that it blends with the header. DoAdvancedHeaderDraw
// asks for the stored colour at each painting, so invalidating the header is enough to show the
// new one.
void TVSTColors::SetHeaderColor(TColor Value) {
    FHeaderColor = Value;
    TXPQuomarCheckBox* Box = FViewer->GetFrame()->chkSelectAll;
    Box->SetColor(Value);
    Box->SetInnerColor(Value);
    FViewer->GetFrame()->vstMain->GetHeader()->Invalidate();
}

void TVSTColors::SetFooterColor(TColor Value) {
    TVirtualStringTree* F = FViewer->GetFrame()->vstFooter;
    F->SetColor(Value);
    TVTColors* C = F->GetColors();
    // The selection colours equal the background, so a focused or selected footer row looks no
    // different from an unselected one.
    C->SetFocusedSelectionColor(Value);
    C->SetFocusedSelectionBorderColor(Value);
    C->SetSelectionRectangleBlendColor(Value);
    C->SetSelectionRectangleBorderColor(Value);
}

void TVSTColors::SetGridLineColor(TColor Value) { FViewer->GetFrame()->vstMain->GetColors()->SetGridLineColor(Value); }

// ---------------------------------------------------------------------------
// Sort keys: one per row, built once per header click.

struct TVSTMainViewer::TSortKeys {
    TVSTSortKind Kind = srtNumeric;
    TColumnIndex Column = NoColumn;
    String Key;  // the field name trimmed and in upper case, for the custom comparer
    // By node index, in separate arrays so that a comparison touches little memory.
    // Text keys: the GBK bytes with a..z upper-cased, in one pool. Head holds the
    // first seven bytes big-endian (zero padded) and in its low byte 0 when the key
    // ends there (no byte beyond, no zero byte in it) or 1 when the pool must decide:
    // heads alone then order keys rightly, and two equal heads ending there are equal.
    // Numbers (numeric sorting): the value in Number, Length NumberMark.
    static constexpr uint32_t NumberMark = UINT32_MAX;
    std::vector<uint64_t> Head;
    std::vector<uint32_t> Offset;
    std::vector<uint32_t> Length;
    std::vector<double> Number;
    std::vector<char> Pool;
    std::vector<Variant> Values;  // custom sorting
    bool InNode = false;          // text heads are in the nodes' data slots

    // Makes room for N keys that are then filled by node index. Custom sorting keeps whole values
    // and needs none of the key arrays; Number is needed for numeric sorting alone.
    void Resize(size_t N) {
        if (Kind == srtCustom) {
            Values.resize(N);
            return;
        }
        Head.assign(N, 0);
        Offset.assign(N, 0);
        Length.assign(N, 0);
        if (Kind == srtNumeric) Number.assign(N, 0);
    }
    // "ab" gives the head 0x4142000000000000, complete in itself. "abcdefgh" gives
    // 0x4142434445464701: seven letters and the mark that the pool holds more.
    void SetText(size_t I, std::string_view Utf8) {
        std::string G = GbkEncodeLossy(Utf8);
        Offset[I] = static_cast<uint32_t>(Pool.size());
        Length[I] = static_cast<uint32_t>(G.size());
        uint64_t P = 0;
        bool Ends = G.size() <= 7;
        for (size_t K = 0; K < G.size(); ++K) {
            char C = G[K];
            if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
            // A zero byte in the text looks like the padding. The mark keeps "A" apart from "A"
            // followed by a zero byte, which would otherwise have the same head.
            if (C == 0) Ends = false;
            G[K] = C;
            if (K < 7) P |= static_cast<uint64_t>(static_cast<uint8_t>(C)) << (56 - 8 * K);
        }
        Pool.insert(Pool.end(), G.begin(), G.end());
        Head[I] = P | (Ends ? 0 : 1);
    }
    // Keys whose heads are equal.
    int CompareTail(size_t A, size_t B, uint64_t H) const {
        // Equal heads that end there mean equal keys. This settles short duplicates without
        // touching the pool.
        if ((H & 1) == 0) return 0;
        uint32_t LA = Length[A], LB = Length[B], M = std::min(LA, LB);
        // The heads have already matched the first seven bytes, so the comparison starts at the
        // eighth. If the common part is equal, the shorter key comes first.
        if (M > 7) {
            int R = std::memcmp(Pool.data() + Offset[A] + 7, Pool.data() + Offset[B] + 7, M - 7);
            if (R != 0) return R;
        }
        return LA == LB ? 0 : (LA < LB ? -1 : 1);
    }
    int CompareText(size_t A, size_t B) const {
        uint64_t HA = Head[A], HB = Head[B];
        if (HA != HB) return HA < HB ? -1 : 1;
        return CompareTail(A, B, HA);
    }
    // A strict order over mixed columns: in ascending order "n/a" comes before 5, and 5 before 10,
    // since numbers are compared by value and not as text.
    int Compare(size_t A, size_t B) const {
        if (Kind == srtNumeric) {
            // Values that are no number first, by their text; then numbers by value.
            bool NA = Length[A] == NumberMark, NB = Length[B] == NumberMark;
            if (NA != NB) return NA ? 1 : -1;
            if (NA) return CompareFloat(Number[A], Number[B]);
        }
        return CompareText(A, B);
    }
    void Fill(size_t I, const Variant& V) {
        if (Kind == srtNumeric) {
            double D;
            if (ValueToNumber(V, D)) {
                Number[I] = D;
                Length[I] = NumberMark;
                return;
            }
        }
        if (V.IsText())
            SetText(I, V.RawString());
        else
            SetText(I, VarToStr(V));
    }
};

// ---------------------------------------------------------------------------
// Main viewer

TVSTMainViewer::TVSTMainViewer(TVSTGridViewer* Viewer) : FViewer(Viewer), FTree(Viewer->GetFrame()->vstMain) {
    FTree->OnBeforeCellPaint = TVTBeforeCellPaintEvent(this, &TVSTMainViewer::DoBeforeCellPaint);
    FTree->OnAdvancedHeaderDraw = TVTAdvancedHeaderPaintEvent(this, &TVSTMainViewer::DoAdvancedHeaderDraw);
    FTree->OnHeaderDrawQueryElements = TVTHeaderPaintQueryElementsEvent(this, &TVSTMainViewer::DoHeaderDrawQueryElements);
    FTree->OnPaintText = TVTPaintText(this, &TVSTMainViewer::DoPaintText);
    FTree->OnChecked = TVTChangeEvent(this, &TVSTMainViewer::DoChecked);
    FTree->OnKeyDown = TKeyEvent(this, &TVSTMainViewer::DoKeyDown);
    FTree->OnMouseUp = TMouseEvent(this, &TVSTMainViewer::DoMouseUp);
    FTree->OnMouseMove = TMouseMoveEvent(this, &TVSTMainViewer::DoMouseMove);
}

TVSTMainViewer::~TVSTMainViewer() {
    delete FKeys;
    delete FSelectedItems;
}

// The copies are renewed by BuildHeader and RefreshData only. A value object set in between
// therefore reaches the cells with the next of these calls.
void TVSTMainViewer::Sync() {
    FRows = FViewer->GetRows();
    FColumns = FViewer->GetColumns();
    FValueObject = FViewer->GetValueObject();
}

void* TVSTMainViewer::ItemOf(PVirtualNode Node) const { return NodeItem(FTree, Node); }

// Makes the tree's columns anew from the grid's columns, in the same order, so that a tree column
// index is also an index into FColumns. It ends by loading the rows, or by emptying the tree when
// there is nothing to show.
void TVSTMainViewer::BuildHeader() {
    FFixedCount = 0;
    int Hidden = 0;
    bool Leading = true;
    TVirtualTreeColumns* Cols = FTree->GetHeader()->GetColumns();
    try {
        Cols->Clear();
    } catch (Exception& E) {
        ShowMessage(E.Message);
    }
    Sync();
    for (int I = 0; I < FColumns->GetCount(); ++I) {
        TVSTColumn* C = FColumns->GetItem(I);
        TVirtualTreeColumn* H = Cols->Add();
        H->SetLayout(blGlyphBottom);
        H->SetText(C->GetCaption());
        H->SetWidth(C->GetWidth());
        H->SetAlignment(C->GetAlignment());
        H->SetColor(C->Color);
        H->SetHint(C->GetFieldName());
        MirrorColumn(H, C, H->GetOptions(), Leading, Hidden, FFixedCount);
    }
    // True if all columns are hidden, and also if there are none at all (0 == 0).
    if (Cols->GetCount() == Hidden)
        ShowNothing();
    else
        RefreshData();
}

void TVSTMainViewer::RefreshData() {
    Sync();
    TVTHeader* H = FTree->GetHeader();
    if (!H->GetOptions().Contains(hoVisible)) H->SetOptions(H->GetOptions() + THeaderOptions{hoVisible});
    // A handler that is already there, such as the one TVSTEvents sets for OnGetCellText, is kept.
    // ShowNothing removes the viewer's own handlers, so they are bound again here.
    if (!FTree->OnInitNode) FTree->OnInitNode = TVTInitNodeEvent(this, &TVSTMainViewer::DoInitNode);
    if (!FTree->OnGetText) FTree->OnGetText = TVSTGetTextEvent(this, &TVSTMainViewer::DoGetText);
    // Only the number of nodes is set; each node finds its item by its index when DoInitNode runs
    // for it.
    FTree->SetRootNodeCount(static_cast<Cardinal>(FRows->GetCount()));
    if (FRows->GetCount() == 0) FViewer->GetFrame()->ClearGrid();
}

void TVSTMainViewer::ShowNothing() {
    FTree->Clear();
    // A page's own handlers stay.
    if (FTree->OnInitNode == TVTInitNodeEvent(this, &TVSTMainViewer::DoInitNode)) FTree->OnInitNode = nullptr;
    if (FTree->OnGetText == TVSTGetTextEvent(this, &TVSTMainViewer::DoGetText)) FTree->OnGetText = nullptr;
    FTree->SetRootNodeCount(0);
    TVTHeader* H = FTree->GetHeader();
    H->SetOptions(H->GetOptions() - THeaderOptions{hoVisible});
}

void* TVSTMainViewer::GetFocusedItem() {
    PVirtualNode N = FTree->GetFocusedNode();
    return N ? ItemOf(N) : nullptr;
}

// The list belongs to the viewer and is refilled by each call. Callers must not free it, and must
// copy it if they need it beyond the next call. Selected nodes without an item are left out.
TList* TVSTMainViewer::GetSelectedItems() {
    if (!FSelectedItems) FSelectedItems = new TList;
    FSelectedItems->Clear();
    for (PVirtualNode N = FTree->GetFirstSelected(); N; N = FTree->GetNextSelected(N))
        if (void* Item = ItemOf(N)) FSelectedItems->Add(Item);
    return FSelectedItems;
}

// Switching on keeps handlers that a page has set; switching off removes whatever is there, the
// page's too.
void TVSTMainViewer::SetSortHandlers(bool Value) {
    if (Value) {
        if (!FTree->OnHeaderClick) FTree->OnHeaderClick = TVTHeaderClickEvent(this, &TVSTMainViewer::DoHeaderClick);
        if (!FTree->OnCompareNodes) FTree->OnCompareNodes = TVTCompareEvent(this, &TVSTMainViewer::DoCompareNodes);
    } else {
        FTree->OnHeaderClick = nullptr;
        FTree->OnCompareNodes = nullptr;
    }
}

void TVSTMainViewer::SetLineStyle(TVTLineStyle Value) { FTree->SetLineStyle(Value); }

void TVSTMainViewer::DoInitNode(TBaseVirtualTree* Sender, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates&) {
    if (!Node || !FRows || FRows->GetCount() == 0) return;
    auto* Slot = static_cast<Pointer*>(Sender->GetNodeData(Node));
    if (!Slot) return;
    // Only top-level nodes stand for rows. Deeper nodes keep what is in their slot and get just
    // their check type below.
    if (Sender->GetNodeLevel(Node) == 0) {
        // Rows changed outside a load leave nodes past the list: those have no item.
        *Slot = Node->Index < static_cast<Cardinal>(FRows->GetCount()) ? FRows->Get(static_cast<int>(Node->Index)) : nullptr;
    }
    Node->CheckType = FViewer->GetOptions()->GetCheckBoxes() ? ctCheckBox : ctNone;
}

void TVSTMainViewer::DoGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                               String& CellText) {
    // Column -1 is left alone, with CellText as the tree passed it in.
    if (Column < 0) return;
    CellText.clear();
    if (Node && FRows && FRows->GetCount() > 0 && FColumns && Column < FColumns->GetCount()) {
        TVSTColumn* C = FColumns->GetItem(Column);
        void* Item = NodeItem(Sender, Node);
        if (Item && !C->GetFieldName().empty() && FValueObject)
            CellText = VarToStr(FValueObject->GetValue(Item, C->GetFieldName()));
    }
    if (FColumns && Column < FColumns->GetCount() && FColumns->GetItem(Column)->GetDisplayKind() == dkYesNo) {
        // A Boolean property is read as an integer, so true arrives as "1"; the other spellings
        // serve fields that hold text. Everything else shows as no, also the empty text of a row
        // without an item.
        bool Yes = CellText == "1" || CellText == "是" || SameText(CellText, "true");
        CellText = Yes ? "是" : "否";
    }
}

// Has two ways to a result: during a header click it compares the prepared keys, and at other
// times it reads both values afresh. Both go through TSortKeys or the page's comparer, so they put
// rows in the same order.
void TVSTMainViewer::DoCompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column,
                                    int& Result) {
    Result = 0;
    PVirtualNode Root = Sender->GetRootNode();
    if (!Node1 || !Node2 || Node1->Parent != Root || Node2->Parent != Root) return;  // rows only
    if (FKeys && FKeys->Column == Column) {
        // The keys of this header click's sort, by the index each node had when it began.
        if (FKeys->Kind == srtCustom) {
            Integer R = 0;
            // No test for a missing comparer is needed: DoHeaderClick builds custom keys only when
            // one is set.
            FViewer->GetEvents()->OnCompareValues(FKeys->Values[Node1->Index], FKeys->Values[Node2->Index], R, FKeys->Key);
            Result = R;
        } else if (FKeys->InNode) {
            // The data slot is the node's own Data (the frame gives every node one).
            auto H1 = reinterpret_cast<uintptr_t>(Node1->Data);
            auto H2 = reinterpret_cast<uintptr_t>(Node2->Data);
            Result = H1 != H2 ? (H1 < H2 ? -1 : 1) : FKeys->CompareTail(Node1->Index, Node2->Index, H1);
        } else {
            Result = FKeys->Compare(Node1->Index, Node2->Index);
        }
        return;
    }
    if (!FColumns || Column < 0 || Column >= FColumns->GetCount()) return;
    TVSTColumn* C = FColumns->GetItem(Column);
    // Kinds from srtNone upwards do not sort, and the result stays 0.
    if (C->GetFieldName().empty() || C->GetSortKind() >= srtNone) return;
    // Outside a header click: the values are read for this one comparison.
    auto Read = [&](PVirtualNode N) -> Variant {
        void* Item = NodeItem(Sender, N);
        if (!Item || !FValueObject) return Variant::FromWideString(String());
        try {
            return FValueObject->GetValue(Item, C->GetFieldName());
        } catch (...) {
            // A row that cannot be read sorts as the empty text.
            return Variant::FromWideString(String());
        }
    };
    Variant V1 = Read(Node1), V2 = Read(Node2);
    if (C->GetSortKind() == srtCustom) {
        if (!FViewer->GetEvents()->OnCompareValues) return;
        Integer R = 0;
        FViewer->GetEvents()->OnCompareValues(V1, V2, R, UpperCase(Trim(C->GetFieldName())));
        Result = R;
        return;
    }
    // A table of two rows brings the same rules as the full sort: numbers by value, other texts by
    // their GBK bytes.
    TSortKeys K;
    K.Kind = C->GetSortKind();
    K.Resize(2);
    K.Fill(0, V1);
    K.Fill(1, V2);
    Result = K.Compare(0, 1);
}

// Sorts by the clicked column in three steps: choose column and direction, build one key per row
// so that each value is read once and not at each comparison, then let the tree sort through
// DoCompareNodes. The page hears of it when the items are back in their nodes.
void TVSTMainViewer::DoHeaderClick(TVTHeader* Sender, TColumnIndex Column, TMouseButton Button, TShiftState, int, int) {
    // A click beside the columns (-1) has nothing to sort by.
    if (Button != mbLeft || Column < 0) return;
    // With check boxes on, the first column is not sorted by a click.
    if (FViewer->GetOptions()->GetCheckBoxes() && Column == 0) return;
    if (!FColumns || Column >= FColumns->GetCount()) return;
    TVSTColumn* C = FColumns->GetItem(Column);
    if (C->GetSortKind() >= srtNone) return;
    TVirtualTreeColumns* Cols = Sender->GetColumns();
    TColumnIndex Old = Sender->GetSortColumn();
    if (Old >= 0 && Cols->IsValidColumn(Old)) {
        TVirtualTreeColumn* H = Cols->GetItem(Old);
        H->SetOptions(H->GetOptions() + TVTColumnOptions{coParentColor});
    }
    // A new column starts ascending; another click on the same column turns the direction round.
    if (Old < 0 || Old != Column) {
        Sender->SetSortColumn(Column);
        Sender->SetSortDirection(sdAscending);
    } else {
        Sender->SetSortDirection(Sender->GetSortDirection() == sdAscending ? sdDescending : sdAscending);
    }
    TSortDirection Dir = Sender->GetSortDirection();
    {
        // Keys only for the viewer's own comparer, and only for this sort.
        std::unique_ptr<TSortKeys> Keys;
        // Text keys travel in the nodes' data slots while the tree sorts: a comparison
        // then reads the node the tree has just fetched and nothing else, mostly. The
        // items go back into the slots when the sort ends, also when it raises.
        std::vector<std::pair<PVirtualNode, Pointer>> Items;
        // Declared after Keys and Items, so it runs while both still exist. FKeys must be null
        // before Keys goes, or a later comparison would read freed keys.
        TFinally Restore([this, &Items] {
            FKeys = nullptr;
            for (auto& [N, Item] : Items) N->Data = Item;
        });
        // If the page has its own OnCompareNodes, no keys are built and the slots are not touched,
        // as that handler may expect to find the items in them.
        if (FTree->OnCompareNodes == TVTCompareEvent(this, &TVSTMainViewer::DoCompareNodes) && FValueObject &&
            !C->GetFieldName().empty() && (C->GetSortKind() != srtCustom || FViewer->GetEvents()->OnCompareValues)) {
            Keys = std::make_unique<TSortKeys>();
            Keys->Kind = C->GetSortKind();
            Keys->Column = Column;
            Keys->Key = UpperCase(Trim(C->GetFieldName()));
            const size_t Count = FTree->GetRootNodeCount();
            Keys->Resize(Count);
            // Only text keys fit the slot in this form; numeric and custom keys stay in their
            // arrays.
            const bool InNode = Keys->Kind == srtText && FTree->GetNodeDataSize() > 0;
            if (Keys->Kind == srtText) Keys->Pool.reserve(Count * 8);
            if (InNode) Items.reserve(Count);
            const String& Field = C->GetFieldName();
            for (PVirtualNode N = FTree->GetFirst(); N; N = FTree->GetNext(N)) {
                // Nodes are initialised only when needed. Without this, rows never shown would
                // have no item yet and would sort as empty.
                FTree->ValidateNode(N);
                void* Item = ItemOf(N);
                Variant V = Variant::FromWideString(String());
                if (Item) {
                    try {
                        V = FValueObject->GetValue(Item, Field);
                    } catch (...) {
                        // A row that cannot be read sorts as the empty text.
                    }
                }
                if (Keys->Kind == srtCustom) {
                    Keys->Values[N->Index] = std::move(V);
                    continue;
                }
                Keys->Fill(N->Index, V);
                if (InNode) {
                    // The item is saved before the head overwrites it. From here until Restore
                    // runs the slot is no pointer, so nothing may fetch an item from this node.
                    Items.emplace_back(N, N->Data);
                    N->Data = reinterpret_cast<Pointer>(static_cast<uintptr_t>(Keys->Head[N->Index]));
                }
            }
            Keys->InNode = InNode;
        }
        FKeys = Keys.get();
        FTree->SortTree(Column, Dir, true);
    }
    // Called after the block above has ended, so the handler finds real items in the nodes.
    // FSortKey and FSortAscending still have the values of the previous sort while it runs.
    FViewer->GetEvents()->OnSortChanged(C, Dir == sdAscending);
    FSortKey = C->GetFieldName();
    FSortAscending = Dir == sdAscending;
}

// The standard style takes the column's colour. The flat style marks editable columns white
// against grey in an editable grid, and otherwise shades every second row: index 0 white, index 1
// grey, index 2 white.
void TVSTMainViewer::DoBeforeCellPaint(TBaseVirtualTree*, TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column,
                                       TRect CellRect) {
    if (!FColumns || FColumns->GetCount() == 0) return;
    TColor Color;
    if (Style == gstStandard) {
        if (Column < 0 || Column >= FColumns->GetCount()) return;
        Color = FColumns->GetItem(Column)->Color;
    } else if (Style == gstFlat) {
        if (FViewer->Editable) {
            bool Editable = Column >= 0 && Column < FColumns->GetCount() && FColumns->GetItem(Column)->Editable;
            Color = Editable ? TColor(0xFFFFFF) : TColor(0xF9F9F9);
        } else {
            Color = Node && (Node->Index % 2) == 1 ? TColor(0xF2F2F2) : TColor(0xFFFFFF);
        }
    } else {
        return;
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(CellRect);
}

// Paints only the background and an edge at the right and the bottom. DoHeaderDrawQueryElements
// claims just that element, so the tree goes on drawing the caption itself.
void TVSTMainViewer::DoAdvancedHeaderDraw(TVTHeader*, THeaderPaintInfo& PaintInfo, THeaderPaintElements) {
    TCanvas* C = PaintInfo.TargetCanvas;
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(FViewer->GetColors()->GetHeaderColor());
    C->FillRect(PaintInfo.PaintRectangle);
    RECT R = PaintInfo.PaintRectangle;
    DrawEdge(C->GetHandle(), &R, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
}

void TVSTMainViewer::DoHeaderDrawQueryElements(TVTHeader*, THeaderPaintInfo&, THeaderPaintElements& Elements) {
    Elements = THeaderPaintElements{hpeBackground};
}

void TVSTMainViewer::DoPaintText(TBaseVirtualTree* Sender, TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column,
                                 TVSTTextType TextType) {
    if (!FColumns || Column >= FColumns->GetCount()) return;
    TVSTEvents* E = FViewer->GetEvents();
    // A page that paints cell texts takes over completely: neither the column's font nor the
    // colour for selected rows is set first.
    if (E->OnPaintCellText) {
        E->OnPaintCellText(Sender, Canvas, Node, Column, TextType);
        return;
    }
    if (Style == gstStandard) {
        if (Column >= 0) Canvas->GetFont()->Assign(FColumns->GetItem(Column)->GetFont());
        if (Sender->GetSelected(Node)) Canvas->GetFont()->SetColor(clWhite);
    } else if (Style == gstFlat && Node) {
        SetFlatFont(Canvas->GetFont());
        Canvas->GetFont()->SetColor(Sender->GetSelected(Node) ? clWhite : clBlack);
    }
}

// Carries a click on a check box over to the selection; DoChange carries the selection back to the
// boxes. DoChange writes CheckState directly, which does not call this handler again, so the two
// do not chase each other.
void TVSTMainViewer::DoChecked(TBaseVirtualTree* Sender, PVirtualNode Node) {
    Sender->SetSelected(Node, Node->CheckState == csCheckedNormal);
}

void TVSTMainViewer::DoKeyDown(TObject*, Word& Key, TShiftState Shift) {
    // The intersection drops the mouse buttons from Shift, so a held button does not matter, but
    // Ctrl must be the only modifier down.
    if (Key != 65 || Shift * TShiftState{ssShift, ssCtrl, ssAlt} != TShiftState{ssCtrl}) return;
    Cardinal Count = FTree->GetRootNodeCount();
    PVirtualNode N = FTree->GetFirst();
    // The state is written straight into the nodes: no DoChecked runs for them and this handler
    // leaves the selection alone. Hence the one repaint of the whole tree afterwards.
    for (Cardinal I = 0; I < Count && N; ++I, N = FTree->GetNext(N)) N->CheckState = csCheckedNormal;
    FTree->Invalidate();
}

// Marks the first selected row only, by writing its state and repainting that one node.
void TVSTMainViewer::DoMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (PVirtualNode N = FTree->GetFirstSelected()) {
        N->CheckState = csCheckedNormal;
        FTree->InvalidateNode(N);
    }
}

// The tree has a single cursor, so it is set anew on each move from the column under the mouse;
// beside the columns it goes back to the default.
void TVSTMainViewer::DoMouseMove(TObject*, TShiftState, int X, int Y) {
    THitInfo Hit;
    FTree->GetHitTestInfoAt(X, Y, true, Hit);
    TColumnIndex C = Hit.HitColumn;
    if (FColumns && C >= 0 && C < FColumns->GetCount())
        FTree->SetCursor(FColumns->GetItem(C)->Cursor);
    else
        FTree->SetCursor(crDefault);
}

// ---------------------------------------------------------------------------
// Footer viewer

TVSTFooterViewer::TVSTFooterViewer(TVSTGridViewer* Viewer) : FViewer(Viewer), FTree(Viewer->GetFrame()->vstFooter) {
    FTree->OnGetText = TVSTGetTextEvent(this, &TVSTFooterViewer::DoGetText);
    FTree->OnBeforeCellPaint = TVTBeforeCellPaintEvent(this, &TVSTFooterViewer::DoBeforeCellPaint);
    FTree->OnPaintText = TVTPaintText(this, &TVSTFooterViewer::DoPaintText);
}

// Gives the footer tree the same columns in the same order as the main tree, with captions and
// widths from the column but the alignment from the footer.
void TVSTFooterViewer::BuildHeader() {
    FFixedCount = 0;
    int Hidden = 0;
    bool Leading = true;
    TVirtualTreeColumns* Cols = FTree->GetHeader()->GetColumns();
    try {
        Cols->Clear();
    } catch (Exception& E) {
        LogError(E.Message, String(), 0);
    }
    TVSTFooterColumns* Footers = FViewer->GetColumns()->GetFooterColumns();
    for (int I = 0; I < Footers->GetCount(); ++I) {
        TVSTFooterColumn* F = Footers->GetItem(I);
        TVSTColumn* C = F->GetColumn();
        TVirtualTreeColumn* H = Cols->Add();
        H->SetLayout(blGlyphBottom);
        H->SetText(C->GetCaption());
        H->SetWidth(C->GetWidth());
        H->SetAlignment(F->GetAlignment());
        // Footer columns react to no clicks, so those two options are taken out before the shared
        // rules for hidden and fixed columns are applied.
        MirrorColumn(H, C, H->GetOptions() - TVTColumnOptions{coAllowClick, coEnabled}, Leading, Hidden, FFixedCount);
    }
    // One row holds all totals. There is none if each column is hidden or none exists.
    FTree->SetRootNodeCount(Cols->GetCount() == Hidden ? 0 : 1);
}

void TVSTFooterViewer::DoGetText(TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, TVSTTextType, String& CellText) {
    CellText.clear();
    // The texts are ready made: Calculate fills the list by column index. Before its first run the
    // list may be shorter than the columns, so the index is checked against it.
    std::vector<Variant>& Values = FViewer->FooterValues();
    if (Column >= 0 && static_cast<size_t>(Column) < Values.size()) CellText = VarToStr(Values[static_cast<size_t>(Column)]);
}

void TVSTFooterViewer::DoBeforeCellPaint(TBaseVirtualTree*, TCanvas* Canvas, PVirtualNode, TColumnIndex Column,
                                         TRect CellRect) {
    TVSTFooterColumns* Footers = FViewer->GetColumns()->GetFooterColumns();
    if (Column < 0 || Column >= Footers->GetCount() || Footers->GetItem(Column)->GetSummaryKind() == skNone) return;
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetColor(clBtnShadow);
    // The box stands two pixels inside the cell on each side; columns without a summary have
    // returned above and get none.
    Canvas->Rectangle(CellRect.left + 2, CellRect.top + 2, CellRect.right - 2, CellRect.bottom - 2);
}

void TVSTFooterViewer::DoPaintText(TBaseVirtualTree* Sender, TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column,
                                   TVSTTextType TextType) {
    TVSTEvents* E = FViewer->GetEvents();
    if (E->OnPaintCellText) {
        E->OnPaintCellText(Sender, Canvas, Node, Column, TextType);
        return;
    }
    if (!Node) return;
    SetFlatFont(Canvas->GetFont());
    Canvas->GetFont()->SetColor(clBlack);
}

// ---------------------------------------------------------------------------
// Totals

void TVSTDataSummary::Sync() {
    FRows = FViewer->GetRows();
    FColumns = FViewer->GetColumns();
    FValueObject = FViewer->GetValueObject();
}

// Every column gets an entry, hidden ones too, so that the index fits the footer's columns. Old
// totals are blanked first, and an empty grid leaves them blank; the early return also means that
// Average never divides by zero.
void TVSTDataSummary::Calculate() {
    Sync();
    std::vector<Variant>& Values = FViewer->FooterValues();
    Values.assign(static_cast<size_t>(FColumns->GetCount()), Variant(String()));
    // Without a value object there is nothing to add up.
    if (FRows->GetCount() == 0 || !FValueObject) return;
    TVSTEvents* E = FViewer->GetEvents();
    for (int I = 0; I < FColumns->GetCount(); ++I) {
        TVSTColumn* C = FColumns->GetItem(I);
        TVSTFooterColumn* F = C->GetFooter();
        if (F->GetSummaryKind() == skNone) continue;
        Variant& Entry = Values[static_cast<size_t>(I)];
        if (E->OnSummaryValue) {
            Variant V;
            bool Handled = false;
            // The page is asked first. If it says Handled, its value is formatted by the column's
            // rules and the grid adds up nothing for that column; otherwise V is dropped.
            E->OnSummaryValue(F, V, Handled);
            if (Handled) {
                Entry = Variant(F->FormatValue(V));
                continue;
            }
        }
        const String& Key = C->GetFieldName();
        switch (F->GetSummaryKind()) {
            case skSum: Entry = Variant(F->FormatExtended(DoSum(Key))); break;
            case skCount: Entry = Variant(F->FormatValue(Variant(static_cast<Integer>(FRows->GetCount())))); break;
            case skAverage: Entry = Variant(F->FormatExtended(Average(Key))); break;
            case skMin: Entry = Variant(F->FormatValue(Min(Key))); break;
            case skMax: Entry = Variant(F->FormatValue(Max(Key))); break;
            default: break;
        }
    }
    if (TVSTFrame* Frame = FViewer->GetFrame()) Frame->vstFooter->Invalidate();
}

// Works row by row: a row that cannot be read or is no number is logged and adds nothing, while
// the others still count.
long double TVSTDataSummary::DoSum(const String& Key) {
    long double Sum = 0;
    for (int I = 0; I < FRows->GetCount(); ++I) {
        try {
            Variant V = FValueObject->GetValue(FRows->Get(I), Key);
            // Null adds nothing: a raw item need not be a business record.
            if (!V.IsNull()) Sum += ToExtended(V);
        } catch (Exception& E) {
            LogError("[TVSTDataSummary.DoSum]" + E.Message, String(), 0);
        }
    }
    return Sum;
}

// Divides by the number of all rows, including those that were Null or failed: 10, Null and 20
// give 30 / 3 = 10. The caller must make sure that there is at least one row.
long double TVSTDataSummary::Average(const String& Key) {
    return DoSum(Key) / static_cast<long double>(FRows->GetCount());
}

// Returns the winning value itself and not just its number, so FormatValue still sees a date as a
// date and a Currency as a Currency. Null if no row holds a number. A read that raises is not
// caught here, unlike in DoSum.
Variant TVSTDataSummary::Extreme(const String& Key, bool Largest) {
    // Compared at full precision: two Currencies by their exact values, anything else
    // as an extended real, so amounts a double rounds together still differ.
    Variant Best = Null();
    long double BestNumber = 0;
    for (int I = 0; I < FRows->GetCount(); ++I) {
        Variant V = FValueObject->GetValue(FRows->Get(I), Key);
        double D;
        if (!ValueToNumber(V, D)) continue;
        // The double is the starting value, kept if ToExtended raises below.
        long double X = D;
        try {
            X = ToExtended(V);
        } catch (Exception&) {
            // a text the number rules read but the addition does not: its double
        }
        bool Wins;
        if (Best.IsNull())
            Wins = true;
        else if (V.VType() == varCurrency && Best.VType() == varCurrency)
            Wins = Largest ? V.RawInt() > Best.RawInt() : V.RawInt() < Best.RawInt();
        else
            Wins = Largest ? X > BestNumber : X < BestNumber;
        if (Wins) {
            Best = std::move(V);
            BestNumber = X;
        }
    }
    return Best;
}

Variant TVSTDataSummary::Min(const String& Key) { return Extreme(Key, false); }
Variant TVSTDataSummary::Max(const String& Key) { return Extreme(Key, true); }

// ---------------------------------------------------------------------------
// Events

TVSTEvents::TVSTEvents(TVSTGridViewer* Viewer) : FViewer(Viewer), FTree(Viewer->GetFrame()->vstMain) {
    FTree->OnClick = TNotifyEvent(this, &TVSTEvents::DoClick);
    FTree->OnCreateEditor = TVTCreateEditorEvent(this, &TVSTEvents::DoCreateEditor);
}

// Takes the page's handler and binds the tree's click to DoClick again, should something else have
// been bound since.
void TVSTEvents::SetOnItemClick(TVSTItemEvent Value) {
    OnItemClick = std::move(Value);
    FTree->OnClick = TNotifyEvent(this, &TVSTEvents::DoClick);
}

void TVSTEvents::SetOnItemDblClick(TVSTItemEvent Value) {
    OnItemDblClick = std::move(Value);
    FTree->OnDblClick = TNotifyEvent(this, &TVSTEvents::DoDblClick);
}

// From here on the tree asks the page for the texts and not TVSTMainViewer::DoGetText, so neither
// the field names nor the yes/no display apply. RefreshData and ShowNothing leave this binding in
// place.
void TVSTEvents::SetOnGetCellText(TVSTGetCellTextEvent Value) {
    OnGetCellText = std::move(Value);
    FTree->OnGetText = TVSTGetTextEvent(this, &TVSTEvents::DoGetText);
}

void TVSTEvents::DoChange(TBaseVirtualTree* Sender, PVirtualNode Node) {
    if (!Sender) return;
    if (FViewer->GetOptions()->GetCheckBoxes()) {
        Cardinal Selected = 0;
        // Makes each box follow the selection of its row, whatever its state was before, and
        // counts the selected rows on the way.
        for (PVirtualNode N = Sender->GetFirstChild(nullptr); N; N = Sender->GetNextSibling(N)) {
            bool S = Sender->GetSelected(N);
            N->CheckState = S ? csCheckedNormal : csUncheckedNormal;
            if (S) ++Selected;
        }
        Sender->Invalidate();
        TVSTFrame* Frame = FViewer->GetFrame();
        TXPQuomarCheckBox* Box = Frame->chkSelectAll;
        // Setting Checked in code would call the click handler, which is meant for the user's
        // click. It is taken off for the moment and put back when the block ends, also after an
        // exception.
        Box->OnClick = nullptr;
        TFinally Rebind([Frame, Box] { Box->OnClick = TNotifyEvent(Frame, &TVSTFrame::chkSelectAllClick); });
        // An empty grid has nothing to call all selected.
        Cardinal Rows = Frame->vstMain->GetRootNodeCount();
        Box->SetChecked(Rows > 0 && Selected == Rows);
    }
    // Node is null when the change concerns no single row, for example when the selection is
    // cleared; then nobody is told.
    if (Node && OnItemSelect) OnItemSelect(NodeItem(Sender, Node));
}

void TVSTEvents::DoClick(TObject*) {
    PVirtualNode N = FTree->GetFocusedNode();
    if (!N) return;
    OnItemClick(NodeItem(FTree, N), static_cast<Integer>(FTree->GetNodeLevel(N)));
    TColumnIndex Col = FTree->GetFocusedColumn();
    TVSTColumns* Cols = FViewer->GetColumns();
    // Both the grid and the column must be editable. The focused column is read after the page's
    // handler, so a focus moved there counts.
    if (FViewer->Editable && Col >= 0 && Col < Cols->GetCount() && Cols->GetItem(Col)->Editable) {
        // The focus may have moved while the page's handler ran.
        if (PVirtualNode F = FTree->GetFocusedNode()) FViewer->GetFrame()->PostEditCell(F, FTree->GetFocusedColumn());
    }
}

void TVSTEvents::DoDblClick(TObject*) {
    PVirtualNode N = FTree->GetFocusedNode();
    if (!N || !OnItemDblClick) return;
    OnItemDblClick(NodeItem(FTree, N), static_cast<Integer>(FTree->GetNodeLevel(N)));
}

void TVSTEvents::DoCreateEditor(TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, IntfPtr<IVTEditLink>& EditLink) {
    EditLink = nullptr;
    if (!Node) return;
    EditLink = IntfPtr<IVTEditLink>(New<TPropertyEditLink>(OnItemDblClick));
    if (OnCreateCellEditor) {
        // A page that supplies editors decides alone. Letting go of the default link frees it, and
        // the cell gets no editor if the handler leaves the link null.
        EditLink = nullptr;
        OnCreateCellEditor(NodeItem(FTree, Node), Column, EditLink);
    }
}

void TVSTEvents::DoGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType, String& CellText) {
    if (!Node || !OnGetCellText) return;
    PVirtualNode Parent = Sender->GetNodeParent(Node);
    // Top-level nodes have no parent node, so the page gets null as the parent item for rows.
    void* ParentItem = Parent ? NodeItem(Sender, Parent) : nullptr;
    OnGetCellText(ParentItem, NodeItem(Sender, Node), static_cast<Integer>(Sender->GetNodeLevel(Node)), Column, CellText);
}

// ---------------------------------------------------------------------------
// The cell box

TPropertyEditLink::TPropertyEditLink(TVSTItemEvent OnDblClick) : FOnDblClick(std::move(OnDblClick)) {}

TPropertyEditLink::~TPropertyEditLink() { FreeAndNil(FEdit); }

// Makes a new box for each edit, hidden at first: SetBounds puts it in place and BeginEdit shows
// it. Returning false refuses the edit, here for a tree that has no cell texts.
bool TPropertyEditLink::PrepareEdit(TBaseVirtualTree* Tree, PVirtualNode Node, TColumnIndex Column) {
    FTree = dynamic_cast<TCustomVirtualStringTree*>(Tree);
    FNode = Node;
    FColumn = Column;
    FreeAndNil(FEdit);
    if (!FTree) return false;
    // Made without an owner, so the link alone frees it, here before the next edit or in the
    // destructor.
    FEdit = New<TXPQuomaEditEx>(nullptr);
    TVirtualTreeColumns* Cols = FTree->GetHeader()->GetColumns();
    if (Cols->IsValidColumn(Column)) FEdit->SetAlignment(Cols->GetItem(Column)->GetAlignment());
    // The box only shows the text, for selecting and copying it. That is why EndEdit writes
    // nothing back to the item.
    FEdit->SetReadOnly(true);
    FEdit->SetVisible(false);
    FEdit->SetParent(FTree);
    // The cell's text as the page gives it, characters outside GBK included.
    FEdit->SetText(FTree->GetText(Node, Column));
    FEdit->OnKeyDown = TKeyEvent(this, &TPropertyEditLink::EditKeyDown);
    FEdit->OnDblClick = TNotifyEvent(this, &TPropertyEditLink::EditDblClick);
    return true;
}

bool TPropertyEditLink::BeginEdit() {
    if (!FEdit) return false;
    FEdit->Show();
    if (FEdit->CanFocus()) FEdit->SetFocus();
    return true;
}

bool TPropertyEditLink::CancelEdit() {
    if (FEdit) FEdit->Hide();
    return true;
}

bool TPropertyEditLink::EndEdit() {
    if (FEdit) FEdit->Hide();
    // The focus goes back to the tree, so that the keyboard keeps working in the grid once the box
    // is hidden.
    if (FTree && FTree->CanFocus()) FTree->SetFocus();
    return true;
}

TRect TPropertyEditLink::GetBounds() { return FEdit ? FEdit->GetBoundsRect() : TRect{}; }

void TPropertyEditLink::ProcessMessage(TMessage& Message) {
    if (FEdit) FEdit->WindowProc(Message);
}

// Takes top and bottom from the tree but stretches the box over the full width of the column,
// where the tree may offer only the space of the text.
void TPropertyEditLink::SetBounds(TRect R) {
    if (!FEdit || !FTree) return;
    int L = 0, Rt = 0;
    FTree->GetHeader()->GetColumns()->GetColumnBounds(FColumn, L, Rt);
    if (FTree->GetHeader()->GetColumns()->IsValidColumn(FColumn)) {
        R.left = L;
        R.right = Rt;
    }
    FEdit->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
}

namespace {
// Keeps a cell box alive through its own handler and the message that called it: the
// tree may let the editor go meanwhile, and a page's handler may pump messages.
class TKeepAlive {
public:
    // Takes one more reference to the link; a link made for a tree whose owner is no TVSTFrame is
    // held only until the handler returns.
    TKeepAlive(TPropertyEditLink* Link, TCustomVirtualStringTree* Tree)
        : FSelf(static_cast<IVTEditLink*>(Link)), FFrame(Tree ? dynamic_cast<TVSTFrame*>(Tree->GetOwner()) : nullptr) {}
    ~TKeepAlive() {
        // The reference passes to the frame, because the box's own message is still being handled
        // further up the stack when this scope ends.
        if (FFrame) FFrame->KeepUntilIdle(IntfPtr<IInterface>(static_cast<IInterface*>(FSelf.get())));
    }
    TKeepAlive(const TKeepAlive&) = delete;
    TKeepAlive& operator=(const TKeepAlive&) = delete;

private:
    IntfPtr<IVTEditLink> FSelf;
    TVSTFrame* FFrame;
};
}  // namespace

void TPropertyEditLink::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
    TKeepAlive Keep(this, FTree);
    switch (Key) {
        case VK_RETURN:
            // The key is cleared first, so that the box does not handle it as well once the edit
            // has ended.
            Key = 0;
            FTree->EndEditNode();
            break;
        case VK_ESCAPE:
            Key = 0;
            FTree->CancelEditNode();
            break;
        case VK_UP:
        case VK_DOWN:
            // Without modifiers the arrow goes to the tree, to move between rows. It is posted, so
            // the tree acts on it only after this handler has returned. Shift+Down and the like
            // stay with the box.
            if ((Shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty()) {
                ::PostMessage(FTree->GetHandle(), WM_KEYDOWN, Key, 0);
                Key = 0;
            }
            break;
        default: break;
    }
}

void TPropertyEditLink::EditDblClick(TObject*) {
    if (!FOnDblClick || !FTree) return;
    TKeepAlive Keep(this, FTree);
    // Read before the handler runs: a page that reloads the grid frees the node.
    void* Item = NodeItem(FTree, FNode);
    Integer Level = static_cast<Integer>(FTree->GetNodeLevel(FNode));
    FOnDblClick(Item, Level);
}

// ---------------------------------------------------------------------------
// The facade

TVSTGridViewer::TVSTGridViewer(TVrelPanel* AParent) {
    FStyle = gstStandard;
    FFrame = New<TVSTFrame>(nullptr);
    FParent = AParent;
    if (!AParent) {
        // The destructor does not run when a constructor raises, so the frame must be freed here.
        FreeAndNil(FFrame);
        throw Exception("AParent can not nil!");
    }
    FFrame->OnFrameDestroy = TNotifyEvent(this, &TVSTGridViewer::FrameDestroyed);
    FValueObject = IntfPtr<IPropValueObject>(New<TPropValueObject>());
    FMainViewer = New<TVSTMainViewer>(this);
    FMainViewer->Style = FStyle;
    FFooterViewer = New<TVSTFooterViewer>(this);
    FFooterViewer->Style = FStyle;
    FRows = new TList;
    FColumns = New<TVSTColumns>();
    FIterator = New<TVSTIteator>(FFrame->vstMain);
    FEvents = New<TVSTEvents>(this);
    FColors = New<TVSTColors>(this);
    FOptions = New<TVSTFuncOptions>(this);
    FOptions->SetSortable(true);
    FSummary = New<TVSTDataSummary>(this);
}

TVSTGridViewer::~TVSTGridViewer() {
    // The frame goes first, while the objects its trees' handlers point to still exist. If its
    // parent has already destroyed it, FrameDestroyed has set FFrame to null and it is not freed
    // twice.
    if (FFrame) {
        FFrame->OnFrameDestroy = nullptr;
        FreeAndNil(FFrame);
    }
    FreeAndNil(FMainViewer);
    FreeAndNil(FFooterViewer);
    // Frees the list, not the items in it.
    delete FRows;
    FRows = nullptr;
    FreeAndNil(FColumns);
    FreeAndNil(FIterator);
    FreeAndNil(FEvents);
    FreeAndNil(FColors);
    FreeAndNil(FOptions);
    FreeAndNil(FSummary);
    FValueObject = nullptr;
    FFooterValues.clear();
}

void TVSTGridViewer::FrameDestroyed(TObject*) { FFrame = nullptr; }

void TVSTGridViewer::SetValueObject(IntfPtr<IPropValueObject> Value) { FValueObject = std::move(Value); }

// Only the flat style does anything; any other value is ignored, so there is no way back to the
// standard style once it is set.
void TVSTGridViewer::SetStyle(TVSTGridStyle Value) {
    if (Value != gstFlat) return;
    FStyle = gstFlat;
    FMainViewer->Style = gstFlat;
    FFooterViewer->Style = gstFlat;
    SetHeaderHeight(36);
    FColors->SetHeaderColor(TColor(0xF2F2F2));
    SetRowHeight(36);
    SetFooterHeight(36);
    FColors->SetFooterColor(TColor(0xF4FEFF));
    FColors->SetGridLineColor(TColor(0xE0E0E0));
    FMainViewer->SetLineStyle(lsSolid);
    SetFlatFont(FFrame->vstMain->GetHeader()->GetFont());
}

// A negative height would wrap to a huge Cardinal, hence the lower limit of 0.
void TVSTGridViewer::SetRowHeight(int Value) { FFrame->vstMain->SetDefaultNodeHeight(static_cast<Cardinal>(std::max(0, Value))); }

void TVSTGridViewer::SetHeaderHeight(int Value) { FFrame->vstMain->GetHeader()->SetHeight(Value); }

void TVSTGridViewer::SetFooterHeight(int Value) {
    FFrame->vstFooter->SetDefaultNodeHeight(static_cast<Cardinal>(std::max(0, Value)));
    // The tree is two pixels higher than its single row: 36 for the row gives 38.
    FFrame->vstFooter->SetHeight(Value + 2);
}

// On leaving, EndLoad runs before the resize handler is put back, so updates released by EndUpdate
// do not reach that handler. If BeginLoad raises, End does not exist yet and no update is ended
// twice. The totals are not worked out here; that is left to RefreshData.
void TVSTGridViewer::BuildColumns() {
    TVirtualStringTree* Main = FFrame->vstMain;
    TVTHeaderNotifyEvent Resize = Main->OnColumnResize;
    TFinally Rebind([Main, Resize] { Main->OnColumnResize = Resize; });
    BeginLoad();
    TFinally End([this] { EndLoad(); });
    // Building the headers column by column must neither resize the footer nor lay out.
    Main->OnColumnResize = nullptr;
    FMainViewer->BuildHeader();
    FFooterViewer->BuildHeader();
    // Looks pointless but applies the stored switch to the frame once more, now that the header is
    // new.
    FOptions->SetShowSelectAll(FOptions->GetShowSelectAll());
    FFrame->SetParent(FParent);
    FFrame->SetAlign(alClient);
}

// Must be paired with EndLoad, unless it raises: then it has already ended the one update it
// began, and the footer's has not started.
void TVSTGridViewer::BeginLoad() {
    FFrame->vstMain->BeginUpdate();
    try {
        FFrame->ClearGrid();  // ends an edit, which a page's editor may fail
    } catch (...) {
        FFrame->vstMain->EndUpdate();
        throw;
    }
    FFrame->vstFooter->BeginUpdate();
}

void TVSTGridViewer::RefreshData() {
    TVirtualStringTree* Main = FFrame->vstMain;
    TVTHeaderNotifyEvent Resize = Main->OnColumnResize;
    TFinally Rebind([Main, Resize] { Main->OnColumnResize = Resize; });
    Main->OnColumnResize = nullptr;
    FMainViewer->RefreshData();
    // Comes after the main viewer has loaded the rows, and only if totals are wanted. The layout
    // follows last, when the number of rows is settled.
    if (FOptions->ShowSummary) FSummary->Calculate();
    FFrame->RecalcLayout();
}

void TVSTGridViewer::EndLoad() {
    FFrame->vstMain->EndUpdate();
    FFrame->vstFooter->EndUpdate();
}

TList* TVSTGridViewer::GetSelectedItems() { return FMainViewer->GetSelectedItems(); }

void* TVSTGridViewer::GetFocusedItem() { return FMainViewer->GetFocusedItem(); }
