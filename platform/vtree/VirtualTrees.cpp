// The tree's model: nodes, walks, selection, checks, updates, sorting, scrolling,
// and the option, colour and header objects.
#include "VirtualTrees.h"

#include <algorithm>

#include "Format.h"
#include "SysUtils.h"

// ---------------------------------------------------------------------------
// Options and colours

void TStringTreeOptions::SetMiscOptions(TVTMiscOptions Value) {
    if (Value == FMisc) return;
    FMisc = Value;
    FOwner->Invalidate();
}
void TStringTreeOptions::SetPaintOptions(TVTPaintOptions Value) {
    if (Value == FPaint) return;
    FPaint = Value;
    FOwner->Invalidate();
}
void TStringTreeOptions::SetSelectionOptions(TVTSelectionOptions Value) {
    if (Value == FSelection) return;
    // Whether multi-select was on has to be read before FSelection is overwritten, and the new set
    // has to be stored before SetSelected runs below, which looks it up.
    bool wasMulti = FSelection.Contains(toMultiSelect);
    FSelection = Value;
    // Leaving multi-select keeps at most the focused node selected.
    if (wasMulti && !Value.Contains(toMultiSelect) && FOwner->GetSelectedCount() > 1) {
        // The focused node's selected state is saved first because ClearSelection wipes it. If the
        // focused node was not selected, or there is none, nothing stays selected.
        PVirtualNode keep = FOwner->GetFocusedNode();
        bool keepSelected = keep && FOwner->GetSelected(keep);
        FOwner->ClearSelection();
        if (keepSelected) FOwner->SetSelected(keep, true);
    }
    FOwner->Invalidate();
}

// Works on whichever colour field the caller passes by reference, so comparing, storing and
// repainting are written once for all of them.
void TVTColors::SetColor(TColor& Field, TColor Value) {
    if (Field == Value) return;
    Field = Value;
    FOwner->Invalidate();
}

// ---------------------------------------------------------------------------
// Columns

TVirtualTreeColumn::TVirtualTreeColumn(TVirtualTreeColumns* Owner) : FOwner(Owner) {}

// Left edges are rebuilt before the tree hears of the change, because HeaderChanged clamps the
// scroll offset and may fire OnScroll, whose handler can already ask for column bounds.
void TVirtualTreeColumn::Changed() {
    FOwner->UpdatePositions();
    FOwner->GetHeader()->GetTreeview()->HeaderChanged();
}

void TVirtualTreeColumn::SetText(const String& Value) {
    if (FText == Value) return;
    FText = Value;
    FOwner->GetHeader()->Invalidate(this);
}

void TVirtualTreeColumn::SetWidth(int Value) {
    // std::clamp needs its lower bound to be no greater than its upper one, so the upper one is
    // raised to FMinWidth if need be. With limits 10 and 200, a Value of 5 becomes 10 and 300
    // becomes 200.
    Value = std::clamp(Value, FMinWidth, std::max(FMinWidth, FMaxWidth));
    if (Value == FWidth) return;
    FWidth = Value;
    Changed();
    TBaseVirtualTree* tree = FOwner->GetHeader()->GetTreeview();
    tree->DoColumnResize(FIndex);
    // Another column's new width changes the space left for the auto-size column. That column
    // itself is left out, since UpdateAutoSizeColumn sets its width through this very method.
    if (FIndex != FOwner->GetHeader()->GetAutoSizeIndex()) tree->UpdateAutoSizeColumn();
}

// Raising the minimum pushes the maximum up with it before the width is touched, so SetWidth sees
// consistent limits. With maximum 40 and width 30, a minimum of 50 moves all three to 50.
void TVirtualTreeColumn::SetMinWidth(int Value) {
    FMinWidth = std::max(0, Value);
    if (FMaxWidth < FMinWidth) FMaxWidth = FMinWidth;
    if (FWidth < FMinWidth) SetWidth(FMinWidth);
}

// The maximum gives way to the minimum: with FMinWidth 50, a Value of 20 is stored as 50.
void TVirtualTreeColumn::SetMaxWidth(int Value) {
    FMaxWidth = std::max(FMinWidth, Value);
    if (FWidth > FMaxWidth) SetWidth(FMaxWidth);
}

void TVirtualTreeColumn::SetAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    FOwner->GetHeader()->GetTreeview()->Invalidate();
}

// With coParentColor the tree's colour is looked up on each call, so a later change of the tree's
// colour needs no copy into the column.
TColor TVirtualTreeColumn::GetColor() const {
    return FOptions.Contains(coParentColor) ? FOwner->GetHeader()->GetTreeview()->GetColor() : FColor;
}

// An explicit colour has to drop coParentColor, or GetColor would go on answering the tree's
// colour and ignore FColor.
void TVirtualTreeColumn::SetColor(TColor Value) {
    FColor = Value;
    FOptions.Exclude(coParentColor);
    FOwner->GetHeader()->GetTreeview()->Invalidate();
}

void TVirtualTreeColumn::SetMargin(int Value) {
    FMargin = std::max(0, Value);
    FOwner->GetHeader()->Invalidate(this);
}

void TVirtualTreeColumn::SetOptions(TVTColumnOptions Value) {
    if (Value == FOptions) return;
    FOptions = Value;
    // The column's own colour is not kept while the parent's is used: taking coParentColor out
    // again through SetOptions leaves clWindow, not the earlier colour.
    if (FOptions.Contains(coParentColor)) FColor = clWindow;
    Changed();
    // Showing or hiding a column changes the total width, so the auto-size column has to be fitted
    // again.
    FOwner->GetHeader()->GetTreeview()->UpdateAutoSizeColumn();
}

// Moves the column in the display order only; FItems and FIndex keep their values. Value is the
// place after the move: with A B C, moving A to 2 first leaves B C and then gives B C A. FPosition
// is rewritten by UpdatePositions, reached through Changed.
void TVirtualTreeColumn::SetPosition(TColumnIndex Value) {
    std::vector<TVirtualTreeColumn*>& order = FOwner->FOrder;
    Value = std::clamp<TColumnIndex>(Value, 0, static_cast<TColumnIndex>(order.size()) - 1);
    if (Value == FPosition) return;
    order.erase(order.begin() + FPosition);
    order.insert(order.begin() + Value, this);
    Changed();
}

// FLeft is the unscrolled edge. Visible fixed columns ignore horizontal scrolling, while others
// shift by the offset, which is zero or negative: FLeft 120 with offset -50 gives 70.
int TVirtualTreeColumn::GetLeft() const {
    if (FOptions.Contains(coFixed) && FOptions.Contains(coVisible)) return FLeft;
    return FLeft + FOwner->GetHeader()->GetTreeview()->GetOffsetX();
}

TVirtualTreeColumns::TVirtualTreeColumns(TVTHeader* Owner) : FHeader(Owner) {}

TVirtualTreeColumns::~TVirtualTreeColumns() {
    // FItems owns the columns. FOrder holds the same pointers in display order and must not be
    // deleted from as well.
    for (TVirtualTreeColumn* c : FItems) delete c;
}

TVirtualTreeColumn* TVirtualTreeColumns::Add() {
    auto* c = new TVirtualTreeColumn(this);
    // Both numbers are taken before the column is stored, so a third column gets index 2 and is
    // shown last.
    c->FIndex = GetCount();
    c->FPosition = GetCount();
    FItems.push_back(c);
    FOrder.push_back(c);
    UpdatePositions();
    FHeader->GetTreeview()->HeaderChanged();
    FHeader->GetTreeview()->UpdateAutoSizeColumn();
    return c;
}

void TVirtualTreeColumns::Clear() {
    // The lists are emptied before the columns are deleted, so a lookup made meanwhile finds no
    // column instead of a dangling pointer.
    std::vector<TVirtualTreeColumn*> old;
    old.swap(FItems);
    FOrder.clear();
    for (TVirtualTreeColumn* c : old) delete c;
    // The header's indexes refer to columns that are gone.
    FHeader->FSortColumn = NoColumn;
    // The tree's own column indexes are reset too, and a running edit is cancelled since its
    // column is gone. The main and auto-size indexes may stay as they are: GetMainColumn and
    // UpdateAutoSizeColumn check them on use.
    TBaseVirtualTree* tree = FHeader->GetTreeview();
    tree->FFocusedColumn = NoColumn;
    tree->FDropColumn = NoColumn;
    if (tree->IsEditing()) tree->CancelEditNode();
    tree->HeaderChanged();
}

// Throws on a bad index, so callers that are not sure of theirs ask IsValidColumn first, as
// UpdateAutoSizeColumn does.
TVirtualTreeColumn* TVirtualTreeColumns::GetItem(TColumnIndex Index) const {
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FItems[static_cast<size_t>(Index)];
}

// Walks FOrder and gives each column its place and unscrolled left edge. Hidden columns get an
// edge but take no room: widths 100, 50 (hidden) and 80 give edges 0, 100 and 100. It must run
// after a change of order, width or visibility.
void TVirtualTreeColumns::UpdatePositions() {
    int left = 0;
    for (size_t p = 0; p < FOrder.size(); ++p) {
        TVirtualTreeColumn* c = FOrder[p];
        c->FPosition = static_cast<TColumnIndex>(p);
        c->FLeft = left;
        if (c->FOptions.Contains(coVisible)) left += c->FWidth;
    }
}

// Bounds include the scroll offset, and Right is the first pixel past the column. An unknown
// column gives the empty range 0 to 0.
void TVirtualTreeColumns::GetColumnBounds(TColumnIndex Column, int& Left, int& Right) const {
    if (!IsValidColumn(Column)) {
        Left = Right = 0;
        return;
    }
    TVirtualTreeColumn* c = FItems[static_cast<size_t>(Column)];
    Left = c->GetLeft();
    Right = Left + c->GetWidth();
}

TColumnIndex TVirtualTreeColumns::ColumnFromPosition(const TPoint& P, bool) const {
    // Fixed columns lie over the scrolled ones.
    for (int pass = 0; pass < 2; ++pass) {
        for (TVirtualTreeColumn* c : FItems) {
            TVTColumnOptions o = c->GetOptions();
            if (!o.Contains(coVisible) || o.Contains(coFixed) != (pass == 0)) continue;
            int l = c->GetLeft();
            // The right edge is exclusive, so a pixel on the border of two neighbours belongs to
            // the right one. Only P.x counts; P.y is not looked at.
            if (P.x >= l && P.x < l + c->GetWidth()) return c->GetIndex();
        }
    }
    return NoColumn;
}

// Translates a place in the display order into a column index; the two differ once a column has
// been moved.
TColumnIndex TVirtualTreeColumns::ColumnAtPosition(TColumnIndex Position) const {
    if (Position < 0 || Position >= static_cast<TColumnIndex>(FOrder.size())) return NoColumn;
    return FOrder[static_cast<size_t>(Position)]->FIndex;
}

TColumnIndex TVirtualTreeColumns::GetFirstVisibleColumn() const {
    for (TVirtualTreeColumn* c : FOrder)
        if (c->GetOptions().Contains(coVisible)) return c->FIndex;
    return InvalidColumn;
}

// Steps in display order, not by index. A negative Column starts the walk at the first visible
// column, whereas an index beyond the columns ends it with InvalidColumn.
TColumnIndex TVirtualTreeColumns::GetNextVisibleColumn(TColumnIndex Column) const {
    if (!IsValidColumn(Column)) return Column < 0 ? GetFirstVisibleColumn() : InvalidColumn;
    for (size_t p = static_cast<size_t>(FItems[static_cast<size_t>(Column)]->FPosition) + 1; p < FOrder.size(); ++p)
        if (FOrder[p]->GetOptions().Contains(coVisible)) return FOrder[p]->FIndex;
    return InvalidColumn;
}

// Hidden columns add nothing and fixed ones count like the rest. The sum is the horizontal scroll
// range (RangeX) and the basis for fitting the auto-size column.
int TVirtualTreeColumns::GetTotalWidth() const {
    int w = 0;
    for (TVirtualTreeColumn* c : FItems)
        if (c->GetOptions().Contains(coVisible)) w += c->GetWidth();
    return w;
}

// ---------------------------------------------------------------------------
// Header

TVTHeader::TVTHeader(TBaseVirtualTree* Owner) : FOwner(Owner), FColumns(new TVirtualTreeColumns(this)), FFont(new TFont) {
    // Changes made directly on the font object reach the header through this event and repaint it.
    FFont->OnChange = TNotifyEvent(this, &TVTHeader::FontChanged);
}

TVTHeader::~TVTHeader() {
    delete FColumns;
    delete FFont;
}

void TVTHeader::FontChanged(TObject*) { Invalidate(); }

void TVTHeader::SetHeight(int Value) {
    Value = std::max(0, Value);
    if (Value == FHeight) return;
    FHeight = Value;
    FOwner->StructureChanged();
}

void TVTHeader::SetOptions(THeaderOptions Value) {
    if (Value == FOptions) return;
    // The comparison needs the old options, so it comes before the assignment. Only showing or
    // hiding the header needs StructureChanged, which also repaints the tree when the header goes
    // away and Invalidate below does nothing.
    bool visibleChanged = Value.Contains(hoVisible) != FOptions.Contains(hoVisible);
    FOptions = Value;
    if (visibleChanged) FOwner->StructureChanged();
    // Runs on each change of options, because hoAutoResize itself may just have been switched on.
    FOwner->UpdateAutoSizeColumn();
    Invalidate();
}

void TVTHeader::SetStyle(THeaderStyle Value) {
    FStyle = Value;
    Invalidate();
}

void TVTHeader::SetBackground(TColor Value) {
    FBackground = Value;
    Invalidate();
}

void TVTHeader::SetAutoSizeIndex(TColumnIndex Value) {
    // The index is stored unchecked: UpdateAutoSizeColumn ignores one that has no column, so it
    // can be set before the columns are added.
    FAutoSizeIndex = Value;
    FOwner->UpdateAutoSizeColumn();
}

// Falls back to column 0 without changing the stored index. With FMainColumn 3 and two columns the
// answer is 0, and it becomes 3 once a fourth column exists.
TColumnIndex TVTHeader::GetMainColumn() const {
    if (FColumns->GetCount() == 0) return NoColumn;
    return FColumns->IsValidColumn(FMainColumn) ? FMainColumn : 0;
}

void TVTHeader::SetMainColumn(TColumnIndex Value) {
    FMainColumn = Value;
    FOwner->Invalidate();
}

// Only records the column and repaints; the nodes keep their order until SortTree or Sort is
// called. Values below NoColumn are stored as NoColumn.
void TVTHeader::SetSortColumn(TColumnIndex Value) {
    if (Value < NoColumn) Value = NoColumn;
    FSortColumn = Value;
    Invalidate();
}

void TVTHeader::SetSortDirection(TSortDirection Value) {
    FSortDirection = Value;
    Invalidate();
}

// Repaints the whole tree, whichever column is passed. With a hidden header or no window handle
// there is nothing to redraw.
void TVTHeader::Invalidate(TVirtualTreeColumn*) {
    if (!FOptions.Contains(hoVisible) || !FOwner->HandleAllocated()) return;
    FOwner->Invalidate();
}

// ---------------------------------------------------------------------------
// Nodes

namespace {
constexpr size_t NodesPerBlock = 4096;
}

// Nodes live in fixed blocks that never move, so a PVirtualNode stays valid while the tree grows.
// Used counts the slots handed out from the front: 5000 fresh nodes fill one block and 904 slots
// of a second.
struct TBaseVirtualTree::TNodeBlock {
    TVirtualNode Nodes[NodesPerBlock];
    size_t Used = 0;
};

TBaseVirtualTree::TBaseVirtualTree(TComponent* AOwner)
    : TCustomControl(AOwner),
      FHeader(new TVTHeader(this)),
      FOptions(new TStringTreeOptions(this)),
      FColors(new TVTColors(this)),
      FScrollBarOptions(new TScrollBarOptions(this)),
      FBackground(new TPicture) {
    // The root is a member of the tree and not part of a block. It starts out initialized and
    // expanded, so GetExpanded(nullptr) answers true from the beginning.
    FRoot.States = TVirtualNodeStates{vsInitialized, vsExpanded, vsVisible, vsHasChildren};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    FWidth = 200;
    FHeight = 100;
    FControlStyle.Include(csOpaque);
    FBackground->OnChange = TNotifyEvent([this](TObject*) { Invalidate(); });
}

TBaseVirtualTree::~TBaseVirtualTree() {
    // The nodes are released directly rather than through Clear, so no change event fires while
    // the tree is being destroyed.
    ReleaseNodes();
    delete FBackground;
    delete FScrollBarOptions;
    delete FColors;
    delete FOptions;
    delete FHeader;
}

void TBaseVirtualTree::BeforeDestruction() {
    // The editor owns a child control of the tree: let it go while the tree's
    // children still stand, before the class library frees them.
    if (FEditing) {
        // The editing state is cleared and the link moved to a local before CancelEdit runs, so a
        // call back into the tree finds no edit in progress. The local keeps the link alive until
        // the call returns.
        FEditing = false;
        IntfPtr<IVTEditLink> link = std::move(FEditLink);
        FEditLink = nullptr;
        if (link) link->CancelEdit();
    }
    FReleasedLinks.clear();
    if (FEditTimerSet && HandleAllocated()) ::KillTimer(FHandle, 1);
    FEditTimerSet = false;
    TCustomControl::BeforeDestruction();
}

void TBaseVirtualTree::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // Keeps the tree's own painting from drawing over its child windows, such as the control of an
    // editor.
    Params.Style |= WS_CLIPCHILDREN;
}

// The limit is one pointer: where pointers have 8 bytes, 8 is accepted and 12 throws. Zero or less
// is allowed and makes GetNodeData answer nullptr.
void TBaseVirtualTree::SetNodeDataSize(int Value) {
    if (Value > static_cast<int>(sizeof(Pointer)))
        throw EInvalidOperation(Format("Node data of %d bytes: a node holds one pointer", {Value}));
    FNodeDataSize = Value;
}

Pointer TBaseVirtualTree::GetNodeData(PVirtualNode Node) const {
    if (!Node || Node == &FRoot || FNodeDataSize <= 0) return nullptr;
    // The result is the address of the slot inside the node, not the pointer stored in it, so
    // callers read and write through it.
    return &Node->Data;
}

PVirtualNode TBaseVirtualTree::NewNode() {
    PVirtualNode n;
    if (!FFreeNodes.empty()) {
        // The node recycled last is used first. It still carries vsDeleting and its old data,
        // hence the reset before it is handed out.
        n = FFreeNodes.back();
        FFreeNodes.pop_back();
        *n = TVirtualNode{};
    } else {
        if (FBlocks.empty() || FBlocks.back()->Used == NodesPerBlock) FBlocks.push_back(new TNodeBlock);
        TNodeBlock* b = FBlocks.back();
        n = &b->Nodes[b->Used++];
    }
    return n;
}

// Ends the life of all nodes at once. Whoever calls it must also drop the focused node, range
// anchor, check node and selection count, as Clear does.
void TBaseVirtualTree::ReleaseNodes() {
    for (TNodeBlock* b : FBlocks) delete b;
    FBlocks.clear();
    FFreeNodes.clear();
    FChildren.clear();
    FChildren.shrink_to_fit();
    FRoot.ChildCount = 0;
}

void TBaseVirtualTree::SetRootNodeCount(Cardinal Value) {
    // A sort works on a copy of the child list and swaps it in at the end. Nodes added or removed
    // by a comparer meanwhile would be undone by that swap.
    if (FSorting) throw EInvalidOperation("The tree's nodes cannot change while it sorts");
    Cardinal count = FRoot.ChildCount;
    if (Value == count) return;
    if (Value > count) {
        FChildren.reserve(Value);
        for (Cardinal i = count; i < Value; ++i) {
            PVirtualNode n = NewNode();
            // Index has to equal the place in FChildren, since siblings and rows are found through
            // it. The new node lacks vsInitialized, so OnInitNode is put off until ValidateNode
            // first meets it.
            n->Index = i;
            n->Parent = &FRoot;
            n->States = TVirtualNodeStates(vsVisible);
            FChildren.push_back(n);
        }
    } else {
        bool selectionChanged = false;
        // An edit is cancelled only if its node is among those cut off, and before that node goes
        // to the free list.
        if (FEditing && FEditNode && FEditNode->Index >= Value) CancelEditNode();
        // Nodes are taken from the end: going from 10 to 7 frees indexes 7, 8 and 9. Each
        // reference the tree holds to such a node is dropped before the node can be reused.
        for (Cardinal i = Value; i < count; ++i) {
            PVirtualNode n = FChildren[i];
            if (n->States.Contains(vsSelected)) {
                --FSelectionCount;
                selectionChanged = true;
            }
            if (n == FFocusedNode) FFocusedNode = nullptr;
            if (n == FRangeAnchor) FRangeAnchor = nullptr;
            if (n == FCheckNode) FCheckNode = nullptr;
            // Replaces all other states, so RowOf answers -1 for a pointer still held to this
            // node, until NewNode hands the node out again.
            n->States = TVirtualNodeStates(vsDeleting);
            FFreeNodes.push_back(n);
        }
        FChildren.resize(Value);
        if (selectionChanged) DoChange(nullptr);
    }
    FRoot.ChildCount = Value;
    StructureChanged();
}

void TBaseVirtualTree::Clear() {
    if (FSorting) throw EInvalidOperation("The tree's nodes cannot change while it sorts");
    if (FEditing) CancelEditNode();
    bool hadSelection = FSelectionCount > 0;
    ReleaseNodes();
    FFocusedNode = nullptr;
    FRangeAnchor = nullptr;
    FCheckNode = nullptr;
    FSelectionCount = 0;
    // A mouse action in progress on a check box or on nodes would go on with nodes that no longer
    // exist.
    if (FTrack == TTrack::Check || FTrack == TTrack::Nodes) FTrack = TTrack::None;
    // Setting the offsets directly means StructureChanged finds them already in range, so clearing
    // the tree fires no OnScroll.
    FOffsetX = 0;
    FOffsetY = 0;
    if (hadSelection) DoChange(nullptr);
    StructureChanged();
}

Cardinal TBaseVirtualTree::GetChildCount(PVirtualNode Node) const { return Node ? Node->ChildCount : FRoot.ChildCount; }

// A top-level node answers nullptr, so the root is not handed out as a parent; OnInitNode gets
// nullptr for such nodes.
PVirtualNode TBaseVirtualTree::GetNodeParent(PVirtualNode Node) const {
    if (!Node || Node->Parent == &FRoot) return nullptr;
    return Node->Parent;
}

// Counts the ancestors below the root, so a top-level node has level 0.
Cardinal TBaseVirtualTree::GetNodeLevel(PVirtualNode Node) const {
    Cardinal level = 0;
    if (!Node) return 0;
    for (PVirtualNode p = Node->Parent; p && p != &FRoot; p = p->Parent) ++level;
    return level;
}

bool TBaseVirtualTree::GetExpanded(PVirtualNode Node) const {
    if (!Node) Node = const_cast<PVirtualNode>(&FRoot);
    return Node->States.Contains(vsExpanded);
}

// The state is changed before the event, so a handler already reads the new value. Setting the
// same value again fires nothing.
void TBaseVirtualTree::SetExpanded(PVirtualNode Node, bool Value) {
    if (!Node || Node == &FRoot || Node->States.Contains(vsExpanded) == Value) return;
    if (Value)
        Node->States.Include(vsExpanded);
    else
        Node->States.Exclude(vsExpanded);
    // Nodes below the root have no children here: nothing moves.
    if (Value)
        OnExpanded(this, Node);
    else
        OnCollapsed(this, Node);
    InvalidateNode(Node);
}

// The vsHasChildren state, which a handler can request in OnInitNode, lets a node count as a
// parent although it stores no children.
bool TBaseVirtualTree::GetHasChildren(PVirtualNode Node) const {
    if (!Node) return FRoot.ChildCount > 0;
    return Node->ChildCount > 0 || Node->States.Contains(vsHasChildren);
}

// Initialization is lazy: a node gets its OnInitNode when its text is asked for, its check state
// is set or a sort asks for it. Later calls cost only the test.
void TBaseVirtualTree::ValidateNode(PVirtualNode Node) {
    if (Node && Node != &FRoot && !Node->States.Contains(vsInitialized)) InitNode(Node);
}

void TBaseVirtualTree::InitNode(PVirtualNode Node) {
    // Marked before the event, so a handler that asks for the node's text does not start the
    // initialization again and recurse.
    Node->States.Include(vsInitialized);
    TVirtualNodeInitStates states;
    // The set goes in and out. The handler sees whether the node is already selected; states it
    // adds are applied below, but leaving one out clears nothing.
    if (Node->States.Contains(vsSelected)) states.Include(ivsSelected);
    OnInitNode(this, GetNodeParent(Node), Node, states);
    if (states.Contains(ivsDisabled)) Node->States.Include(vsDisabled);
    if (states.Contains(ivsExpanded)) Node->States.Include(vsExpanded);
    if (states.Contains(ivsHasChildren)) Node->States.Include(vsHasChildren);
    if (states.Contains(ivsSelected) && !Node->States.Contains(vsSelected)) {
        // Cleared silently, so in single-select mode the one event the application gets is the
        // DoChange for this node.
        if (!FOptions->GetSelectionOptions().Contains(toMultiSelect)) ClearSelectionSilently();
        AddToSelection(Node);
        DoChange(Node);
    }
}

// ---------------------------------------------------------------------------
// Walks

PVirtualNode TBaseVirtualTree::GetFirst() const { return FChildren.empty() ? nullptr : FChildren.front(); }
PVirtualNode TBaseVirtualTree::GetLast() const { return FChildren.empty() ? nullptr : FChildren.back(); }

PVirtualNode TBaseVirtualTree::GetFirstChild(PVirtualNode Node) const {
    if (!Node || Node == &FRoot) return GetFirst();
    return nullptr;
}

PVirtualNode TBaseVirtualTree::GetLastChild(PVirtualNode Node) const {
    if (!Node || Node == &FRoot) return GetLast();
    return nullptr;
}

// Index gives the place in FChildren directly, so a step takes constant time. This holds only
// while inserting, cutting and sorting keep Index up to date.
PVirtualNode TBaseVirtualTree::GetNextSibling(PVirtualNode Node) const {
    if (!Node || Node->Parent != &FRoot) return nullptr;
    size_t i = static_cast<size_t>(Node->Index) + 1;
    return i < FChildren.size() ? FChildren[i] : nullptr;
}

PVirtualNode TBaseVirtualTree::GetPreviousSibling(PVirtualNode Node) const {
    if (!Node || Node->Parent != &FRoot || Node->Index == 0) return nullptr;
    return FChildren[Node->Index - 1];
}

PVirtualNode TBaseVirtualTree::GetNext(PVirtualNode Node) const { return GetNextSibling(Node); }
PVirtualNode TBaseVirtualTree::GetPrevious(PVirtualNode Node) const { return GetPreviousSibling(Node); }

PVirtualNode TBaseVirtualTree::GetFirstSelected() const {
    if (FSelectionCount == 0) return nullptr;
    for (PVirtualNode n : FChildren)
        if (n->States.Contains(vsSelected)) return n;
    return nullptr;
}

// Searches after Node in row order; Node itself need not be selected, and nullptr does not start
// from the beginning.
PVirtualNode TBaseVirtualTree::GetNextSelected(PVirtualNode Node) const {
    if (!Node || FSelectionCount == 0) return nullptr;
    for (PVirtualNode n = GetNext(Node); n; n = GetNext(n))
        if (n->States.Contains(vsSelected)) return n;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Focus and selection

void TBaseVirtualTree::SetFocusedNode(PVirtualNode Node) {
    if (Node == &FRoot) Node = nullptr;
    if (Node == FFocusedNode) return;
    // The edit is ended while FFocusedNode still names the old node. Moving the focus changes no
    // selection and fires no OnChange.
    if (FEditing) EndEditNode();
    PVirtualNode old = FFocusedNode;
    FFocusedNode = Node;
    InvalidateNode(old);
    InvalidateNode(Node);
}

void TBaseVirtualTree::SetFocusedColumn(TColumnIndex Value) {
    // An unknown column is ignored without an error; NoColumn is allowed and takes the focus off
    // the columns.
    if (Value != NoColumn && !FHeader->GetColumns()->IsValidColumn(Value)) return;
    if (Value == FFocusedColumn) return;
    if (FEditing) EndEditNode();
    FFocusedColumn = Value;
    InvalidateNode(FFocusedNode);
}

bool TBaseVirtualTree::GetSelected(PVirtualNode Node) const { return Node && Node->States.Contains(vsSelected); }

// Changes state and count together, so that FSelectionCount equals the number of nodes with
// vsSelected. It fires no event: callers report with DoChange once they are done.
void TBaseVirtualTree::AddToSelection(PVirtualNode Node) {
    if (Node->States.Contains(vsSelected)) return;
    Node->States.Include(vsSelected);
    ++FSelectionCount;
    InvalidateNode(Node);
}

void TBaseVirtualTree::RemoveFromSelection(PVirtualNode Node) {
    if (!Node->States.Contains(vsSelected)) return;
    Node->States.Exclude(vsSelected);
    --FSelectionCount;
    InvalidateNode(Node);
}

// Answers whether anything was selected, which tells ClearSelection if an event is due. The walk
// stops at the last selected node, and one repaint covers them all.
bool TBaseVirtualTree::ClearSelectionSilently() {
    if (FSelectionCount == 0) return false;
    for (PVirtualNode n : FChildren) {
        if (n->States.Contains(vsSelected)) {
            n->States.Exclude(vsSelected);
            if (--FSelectionCount == 0) break;
        }
    }
    FSelectionCount = 0;
    Invalidate();
    return true;
}

void TBaseVirtualTree::SetSelected(PVirtualNode Node, bool Value) {
    if (!Node || Node == &FRoot || Node->States.Contains(vsSelected) == Value) return;
    if (Value) {
        // In single-select mode the old selection goes silently, so moving it fires one OnChange,
        // for the newly selected node.
        if (!FOptions->GetSelectionOptions().Contains(toMultiSelect)) ClearSelectionSilently();
        AddToSelection(Node);
    } else {
        RemoveFromSelection(Node);
    }
    DoChange(Node);
}

void TBaseVirtualTree::ClearSelection() {
    if (ClearSelectionSilently()) DoChange(nullptr);
}

void TBaseVirtualTree::SelectAll(bool) {
    if (!FOptions->GetSelectionOptions().Contains(toMultiSelect)) return;
    if (FSelectionCount == FChildren.size()) return;
    // States are set directly and the count is assigned afterwards, which replaces a repaint
    // request per node with a single one. The event carries nullptr because no one node stands for
    // the change.
    for (PVirtualNode n : FChildren) n->States.Include(vsSelected);
    FSelectionCount = static_cast<Cardinal>(FChildren.size());
    Invalidate();
    DoChange(nullptr);
}

// The ends may come in either order: from index 7 to 3 selects 3 to 7. Nodes are added to the
// present selection and no event fires, so the caller has to report the change.
void TBaseVirtualTree::SelectRange(PVirtualNode From, PVirtualNode To) {
    if (!From || !To) return;
    Cardinal a = std::min(From->Index, To->Index), b = std::max(From->Index, To->Index);
    for (Cardinal i = a; i <= b && i < FChildren.size(); ++i) AddToSelection(FChildren[i]);
}

// ---------------------------------------------------------------------------
// Checks

TCheckState TBaseVirtualTree::GetCheckState(PVirtualNode Node) const { return Node ? Node->CheckState : csUncheckedNormal; }

TCheckType TBaseVirtualTree::GetCheckType(PVirtualNode Node) const { return Node ? Node->CheckType : ctNone; }

void TBaseVirtualTree::SetCheckType(PVirtualNode Node, TCheckType Value) {
    if (!Node || Node == &FRoot || Node->CheckType == Value) return;
    Node->CheckType = Value;
    InvalidateNode(Node);
}

void TBaseVirtualTree::ChangeCheckState(PVirtualNode Node, TCheckState Value) {
    // Radio buttons of one parent form one group: only one is checked.
    if (Node->CheckType == ctRadioButton && (Value == csCheckedNormal || Value == csCheckedPressed) &&
        Node->Parent == &FRoot) {
        // The other buttons are unchecked without an OnChecked of their own; SetCheckState fires
        // it for the node that was set.
        for (PVirtualNode n : FChildren) {
            if (n != Node && n->CheckType == ctRadioButton && n->CheckState != csUncheckedNormal) {
                n->CheckState = csUncheckedNormal;
                InvalidateNode(n);
            }
        }
    }
    Node->CheckState = Value;
    InvalidateNode(Node);
}

void TBaseVirtualTree::SetCheckState(PVirtualNode Node, TCheckState Value) {
    if (!Node || Node == &FRoot) return;
    // Initialization comes first because OnInitNode may disable the node, and a disabled node
    // keeps its check state.
    ValidateNode(Node);
    if (Node->CheckState == Value || Node->States.Contains(vsDisabled)) return;
    ChangeCheckState(Node, Value);
    OnChecked(this, Node);
}

// A checked radio button answers false and stays checked, so toggling cannot leave its group
// empty. For other toggling types a state that is neither of the two checked ones, a mixed one for
// instance, becomes checked.
bool TBaseVirtualTree::ToggleCheck(PVirtualNode Node) {
    if (!Node || Node->CheckType == ctNone || Node->CheckType == ctButton) return false;
    bool checked = Node->CheckState == csCheckedNormal || Node->CheckState == csCheckedPressed;
    if (Node->CheckType == ctRadioButton) {
        if (checked) return false;
        SetCheckState(Node, csCheckedNormal);
    } else {
        SetCheckState(Node, checked ? csUncheckedNormal : csCheckedNormal);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Updates and change notification

void TBaseVirtualTree::BeginUpdate() { ++FUpdateCount; }

void TBaseVirtualTree::EndUpdate() {
    if (FUpdateCount == 0) return;
    // Only the outermost call does the work: after two BeginUpdate calls the first EndUpdate
    // merely lowers the count from 2 to 1.
    if (--FUpdateCount > 0) return;
    SetOffsetXY(FOffsetX, FOffsetY);
    if (FPaintPending) {
        // Each pending flag is cleared before its call, so a handler that opens an update block of
        // its own can set it anew.
        FPaintPending = false;
        Invalidate();
    }
    if (FChangePending) {
        FChangePending = false;
        // Changes put off by DoChange are merged into one event, so no single node can be named.
        OnChange(this, nullptr);
    }
}

void TBaseVirtualTree::DoChange(PVirtualNode Node) {
    if (FUpdateCount > 0) {
        FChangePending = true;
        return;
    }
    OnChange(this, Node);
}

void TBaseVirtualTree::DoColumnResize(TColumnIndex Column) {
    // The offset is clamped to the new total width before the event, so the handler sees a scroll
    // position that fits.
    SetOffsetXY(FOffsetX, FOffsetY);
    OnColumnResize(FHeader, Column);
}

void TBaseVirtualTree::HeaderChanged() {
    // Columns may have been removed, so a focused column that no longer exists is dropped before
    // the repaint.
    if (FFocusedColumn != NoColumn && !FHeader->GetColumns()->IsValidColumn(FFocusedColumn)) FFocusedColumn = NoColumn;
    SetOffsetXY(FOffsetX, FOffsetY);
    Invalidate();
}

void TBaseVirtualTree::StructureChanged() {
    SetOffsetXY(FOffsetX, FOffsetY);
    // SetOffsetXY returns early when the offset does not change, yet the edited node may have
    // moved, so the editor is placed here in any case.
    UpdateEditBounds();
    Invalidate();
}

void TBaseVirtualTree::UpdateAutoSizeColumn() {
    // SetWidth fires OnColumnResize, and a handler that resizes another column would lead back
    // here. The flag stops that and is shared by the trees of one thread.
    static thread_local bool busy = false;
    TColumnIndex idx = FHeader->GetAutoSizeIndex();
    TVirtualTreeColumns* cols = FHeader->GetColumns();
    if (busy || !FHeader->GetOptions().Contains(hoAutoResize) || !cols->IsValidColumn(idx)) return;
    TVirtualTreeColumn* col = cols->GetItem(idx);
    if (!col->GetOptions().Contains(coVisible)) return;
    // With 500 pixels visible, a total of 420 and this column at 100, the others take 320 and this
    // column gets 180. SetWidth still applies its limits, so the columns may end short of the edge
    // or beyond it.
    int others = cols->GetTotalWidth() - col->GetWidth();
    busy = true;
    try {
        col->SetWidth(GetVisibleClientWidth() - others);
    } catch (...) {
        // A handler may throw out of SetWidth; if the flag stayed set, auto-sizing would be off
        // for this thread from then on.
        busy = false;
        throw;
    }
    busy = false;
}

void TBaseVirtualTree::Resize() {
    // The column is fitted first because its width decides the horizontal range the offset is then
    // clamped to.
    UpdateAutoSizeColumn();
    SetOffsetXY(FOffsetX, FOffsetY);
    TCustomControl::Resize();
}

// ---------------------------------------------------------------------------
// Sorting

void TBaseVirtualTree::SortTree(TColumnIndex Column, TSortDirection Direction, bool DoInit) {
    Sort(nullptr, Column, Direction, DoInit);
}

void TBaseVirtualTree::Sort(PVirtualNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit) {
    if (Node && Node != &FRoot) return;  // only the root has children
    if (FChildren.size() < 2 || FSorting) return;
    if (FEditing) EndEditNode();
    // Initializing beforehand keeps OnInitNode out of the comparisons. The loop goes by index and
    // reads the size each time, since a handler may change the child list.
    if (DoInit)
        for (size_t i = 0; i < FChildren.size(); ++i) ValidateNode(FChildren[i]);
    // While this is above zero, Clear and SetRootNodeCount throw and a nested Sort returns at
    // once.
    ++FSorting;
    try {
        MergeSortChildren(&FRoot, Column, Direction);
    } catch (...) {
        // An exception from the comparer leaves the children in their old order, because the
        // sorted copy is swapped in only at the end.
        --FSorting;
        throw;
    }
    --FSorting;
    StructureChanged();
}

// Merge sort into a copy; the children take the new order only when the sort
// completed. Every step takes one element from one side, so the result is a
// permutation whatever the comparer answers, and equal nodes keep their order.
// Depth first: each half is sorted completely before the merge, so the nodes of the
// smaller ranges stay in the cache while the comparer looks into them.
void TBaseVirtualTree::MergeSortChildren(PVirtualNode, TColumnIndex Column, TSortDirection Direction) {
    const size_t n = FChildren.size();
    // The sort runs on this copy, with b as room for merging, so the tree keeps a complete child
    // list while the comparer runs.
    std::vector<PVirtualNode> a(FChildren);
    std::vector<PVirtualNode> b(n);
    const bool descending = Direction == sdDescending;
    // True when R must come before L.
    auto rightFirst = [&](PVirtualNode L, PVirtualNode R) {
        int result = 0;
        OnCompareNodes(this, L, R, Column, result);
        // Descending turns the sign test around instead of reversing the finished list. A result
        // of 0 is false both ways, so equal nodes keep their order in either direction.
        return descending ? result < 0 : result > 0;
    };
    if (!OnCompareNodes) return;

    // Ranges up to this length are sorted by insertion. With 40 nodes the ranges are split to 20
    // and then to 10, where insertion takes over.
    constexpr size_t Run = 16;
    // Ranges to do, innermost last: a range is split on its first visit and merged on
    // its second, when both halves are sorted.
    struct TRange {
        size_t Lo, Hi;
        bool Split;
    };
    std::vector<TRange> todo;
    todo.push_back({0, n, false});
    while (!todo.empty()) {
        TRange r = todo.back();
        todo.pop_back();
        const size_t lo = r.Lo, hi = r.Hi;
        if (hi - lo <= Run) {
            for (size_t i = lo + 1; i < hi; ++i)
                for (size_t j = i; j > lo && rightFirst(a[j - 1], a[j]); --j) std::swap(a[j - 1], a[j]);
            continue;
        }
        const size_t mid = lo + (hi - lo) / 2;
        if (!r.Split) {
            // The stack is last in, first out: the left half pushed last is done first, then the
            // right half, and the range itself comes back with Split set for the merge.
            todo.push_back({lo, hi, true});
            todo.push_back({mid, hi, false});
            todo.push_back({lo, mid, false});
            continue;
        }
        // If the last node of the left half may stay before the first of the right, the whole
        // range is in order. On sorted input a merge thus costs one comparison.
        if (!rightFirst(a[mid - 1], a[mid])) continue;  // already in order
        size_t i = lo, j = mid, k = lo;
        // Both sides are read in order: fetching their nodes ahead hides the memory
        // latency of a comparer that looks into the nodes.
        constexpr size_t Ahead = 16;
        while (i < mid && j < hi) {
            if (i + Ahead < mid) __builtin_prefetch(a[i + Ahead]);
            if (j + Ahead < hi) __builtin_prefetch(a[j + Ahead]);
            // The right node is taken only when it must come first; on a tie the left one goes
            // ahead, which keeps the sort stable.
            b[k++] = rightFirst(a[i], a[j]) ? a[j++] : a[i++];
        }
        while (i < mid) b[k++] = a[i++];
        // The rest of the right side is in place already.
        std::copy(b.begin() + static_cast<std::ptrdiff_t>(lo), b.begin() + static_cast<std::ptrdiff_t>(k),
                  a.begin() + static_cast<std::ptrdiff_t>(lo));
    }
    FChildren.swap(a);
    // The nodes have moved, so each Index is rewritten to its new place; RowOf and the sibling
    // walks rely on it.
    for (size_t i = 0; i < n; ++i) FChildren[i]->Index = static_cast<Cardinal>(i);
}

// ---------------------------------------------------------------------------
// Scrolling and geometry

int TBaseVirtualTree::RowsHeight() { return std::max(0, GetVisibleClientHeight() - RowsTop()); }

// Answers -1 for nullptr, for the root and for a removed node waiting in the free list, so callers
// can test for a negative row.
int TBaseVirtualTree::RowOf(PVirtualNode Node) const {
    if (!Node || Node->Parent != &FRoot || Node->States.Contains(vsDeleting)) return -1;
    return static_cast<int>(Node->Index);
}

PVirtualNode TBaseVirtualTree::NodeAtRow(int Row) const {
    if (Row < 0 || static_cast<size_t>(Row) >= FChildren.size()) return nullptr;
    return FChildren[static_cast<size_t>(Row)];
}

int TBaseVirtualTree::RangeY() const {
    // The product is formed in 64 bits and then capped: 200 million nodes of 18 pixels make 3.6
    // billion, more than an int holds.
    int64_t r = static_cast<int64_t>(FChildren.size()) * FDefaultNodeHeight;
    return static_cast<int>(std::min<int64_t>(r, INT32_MAX));
}

int TBaseVirtualTree::RangeX() const { return FHeader->GetColumns()->GetTotalWidth(); }

void TBaseVirtualTree::SetOffsetXY(int X, int Y) {
    int w = std::max(0, GetVisibleClientWidth());
    // Offsets run from zero down to view minus content. With room for 100 pixels of rows and 300
    // of content, minY is -200 and a Y of -250 becomes -200. Content that fits gives 0, which pins
    // the offset at 0.
    int minX = std::min(0, w - RangeX());
    int minY = std::min(0, RowsHeight() - RangeY());
    X = std::clamp(X, minX, 0);
    Y = std::clamp(Y, minY, 0);
    int dx = X - FOffsetX, dy = Y - FOffsetY;
    if (dx == 0 && dy == 0) return;
    // The new offsets are stored before OnScroll, and the event gets the distance really moved
    // after clamping. A request that changes nothing fires no event.
    FOffsetX = X;
    FOffsetY = Y;
    UpdateEditBounds();
    Invalidate();
    OnScroll(this, dx, dy);
}

bool TBaseVirtualTree::ScrollIntoView(PVirtualNode Node, bool Center, bool) {
    int row = RowOf(Node);
    if (row < 0) return false;
    int h = static_cast<int>(FDefaultNodeHeight);
    int64_t top = static_cast<int64_t>(row) * h;
    int view = RowsHeight();
    // From here on y counts downwards as a positive number, the reverse of FOffsetY.
    int64_t y = -static_cast<int64_t>(FOffsetY);
    int64_t newY = y;
    // Without Center the view moves as little as possible. Row 20 at height 18 starts at 360; with
    // a view of 100 at y 0 its bottom edge 378 gives newY 278, whereas centring gives 360 - 41 =
    // 319.
    if (Center)
        newY = top - (view - h) / 2;
    else if (top < y)
        newY = top;
    else if (top + h > y + view)
        newY = top + h - view;
    if (newY == y) return false;
    SetOffsetY(static_cast<int>(-std::clamp<int64_t>(newY, 0, INT32_MAX)));
    return true;
}

void TBaseVirtualTree::SetDefaultNodeHeight(Cardinal Value) {
    // Zero stands for the standard height of 18. It is replaced before the comparison, so setting
    // 0 on a tree already at 18 changes nothing.
    if (Value == 0) Value = 18;
    if (Value > 65535) Value = 65535;
    if (Value == FDefaultNodeHeight) return;
    FDefaultNodeHeight = Value;
    StructureChanged();
}

void TBaseVirtualTree::SetMargin(int Value) {
    FMargin = std::max(0, Value);
    Invalidate();
}
void TBaseVirtualTree::SetTextMargin(int Value) {
    FTextMargin = std::max(0, Value);
    Invalidate();
}
void TBaseVirtualTree::SetIndent(Cardinal Value) {
    if (Value == FIndent) return;
    FIndent = std::min<Cardinal>(Value, 10000);
    Invalidate();
}
void TBaseVirtualTree::SetLineStyle(TVTLineStyle Value) {
    FLineStyle = Value;
    Invalidate();
}
void TBaseVirtualTree::SetCheckImageKind(TCheckImageKind Value) {
    FCheckImageKind = Value;
    Invalidate();
}
void TBaseVirtualTree::SetBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    Invalidate();
}
void TBaseVirtualTree::SetBevelEdges(TBevelEdges Value) {
    FBevelEdges = Value;
    Invalidate();
}
void TBaseVirtualTree::SetBevelKind(TBevelKind Value) {
    FBevelKind = Value;
    Invalidate();
}
void TBaseVirtualTree::SetBevelInner(TBevelCut Value) {
    FBevelInner = Value;
    Invalidate();
}
void TBaseVirtualTree::SetBevelOuter(TBevelCut Value) {
    FBevelOuter = Value;
    Invalidate();
}

// ---------------------------------------------------------------------------
// The string tree

TCustomVirtualStringTree::TCustomVirtualStringTree(TComponent* AOwner) : TBaseVirtualTree(AOwner) {}

String TCustomVirtualStringTree::GetText(PVirtualNode Node, TColumnIndex Column) {
    return DoGetNodeText(Node, Column, ttNormal);
}

void TCustomVirtualStringTree::SetDefaultText(const String& Value) {
    FDefaultText = Value;
    Invalidate();
}

String TCustomVirtualStringTree::DoGetNodeText(PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType) {
    if (!Node || Node == GetRootNode()) return String();
    // The node is initialized before its text is asked for, so an OnGetText handler can count on
    // OnInitNode having run.
    ValidateNode(Node);
    // The handler receives the default text and may replace it; if it leaves the string alone, or
    // no handler is set, the default is the result.
    String text = FDefaultText;
    OnGetText(this, Node, Column, TextType, text);
    return text;
}

void TCustomVirtualStringTree::DoPaintTextFont(TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column,
                                               TVSTTextType TextType) {
    OnPaintText(this, Canvas, Node, Column, TextType);
}

// The base tree has no text of its own: these versions answer an empty string and leave the font
// alone, and the string tree replaces them with ones that fire its events.
String TBaseVirtualTree::DoGetNodeText(PVirtualNode, TColumnIndex, TVSTTextType) { return String(); }
void TBaseVirtualTree::DoPaintTextFont(TCanvas*, PVirtualNode, TColumnIndex, TVSTTextType) {}
