// A virtual string tree: the nodes hold no text, the tree asks for it (OnGetText)
// whenever it paints, measures or sorts. Nodes are created in bulk by RootNodeCount
// and initialised lazily (OnInitNode) the first time the tree needs them.
//
// Layout of the control: the header takes the top Header->GetHeight() pixels of the
// client area while hoVisible is set; the rows start below it. Every coordinate the
// tree reports or takes (mouse events, hit tests, display rectangles) is in the
// control's client coordinates, so what one call gives can be passed to another and
// to ClientToScreen. Column positions (GetColumnBounds, GetLeft) are scrolled by
// OffsetX except for fixed columns.
//
// Storage: nodes are 32 bytes in blocks, plus one pointer in their parent's child
// array; only the root has children (RootNodeCount). Rows all have the height
// DefaultNodeHeight, so finding the rows in view is O(1) and painting and scrolling
// cost depends on the rows in view only.
//
// Events are closures with the original's parameter lists; var parameters are
// references.
#pragma once

#include <cstdint>
#include <vector>

#include "Buttons.h"  // TButtonLayout
#include "Controls.h"
#include "ExtCtrls.h"  // TBevelCut
#include "Graphics.h"
#include "StdCtrls.h"  // TAlignment
#include "System.h"

class TBaseVirtualTree;
class TCustomVirtualStringTree;
class TVTHeader;
class TVirtualTreeColumn;
class TVirtualTreeColumns;

using TColumnIndex = int;
constexpr TColumnIndex NoColumn = -1;
constexpr TColumnIndex InvalidColumn = -2;

// ---------------------------------------------------------------------------
// Nodes

enum TCheckState : uint8_t {
    csUncheckedNormal,
    csUncheckedPressed,
    csCheckedNormal,
    csCheckedPressed,
    csMixedNormal,
    csMixedPressed
};
enum TCheckType : uint8_t { ctNone, ctTriStateCheckBox, ctCheckBox, ctRadioButton, ctButton };

enum TVirtualNodeState {
    vsInitialized,
    vsChecking,
    vsCutOrCopy,
    vsDisabled,
    vsDeleting,
    vsExpanded,
    vsHasChildren,
    vsVisible,
    vsSelected,
    vsInitialUserData,
    vsAllMultiline,
    vsHeightMeasured,
    vsToggling,
    vsFiltered
};
using TVirtualNodeStates = TEnumSet<TVirtualNodeState>;

enum TVirtualNodeInitState { ivsDisabled, ivsExpanded, ivsHasChildren, ivsMultiline, ivsSelected, ivsFiltered, ivsReInit };
using TVirtualNodeInitStates = TEnumSet<TVirtualNodeInitState>;

// Writing CheckState or CheckType straight into a node changes the node only: no
// event, no repaint, no radio exclusivity (the tree's setters do all three).
struct TVirtualNode {
    Cardinal Index = 0;       // position among its siblings
    Cardinal ChildCount = 0;
    TVirtualNodeStates States;
    TCheckState CheckState = csUncheckedNormal;
    TCheckType CheckType = ctNone;
    TVirtualNode* Parent = nullptr;
    Pointer Data = nullptr;   // the node's data slot (GetNodeData points here)
};
using PVirtualNode = TVirtualNode*;

// ---------------------------------------------------------------------------
// Options

enum TVTMiscOption {
    toAcceptOLEDrop,
    toCheckSupport,
    toEditable,
    toFullRepaintOnResize,
    toGridExtensions,
    toInitOnSave,
    toReportMode,
    toToggleOnDblClick,
    toWheelPanning,
    toReadOnly,
    toVariableNodeHeight,
    toFullRowDrag,
    toNodeHeightResize,
    toNodeHeightDblClickResize,
    toEditOnClick,
    toEditOnDblClick
};
using TVTMiscOptions = TEnumSet<TVTMiscOption>;

enum TVTPaintOption {
    toHideFocusRect,
    toHideSelection,
    toHotTrack,
    toPopupMode,
    toShowBackground,
    toShowButtons,
    toShowDropmark,
    toShowHorzGridLines,
    toShowRoot,
    toShowTreeLines,
    toShowVertGridLines,
    toThemeAware,
    toUseBlendedImages,
    toGhostedIfUnfocused,
    toFullVertGridLines,
    toAlwaysHideSelection,
    toUseBlendedSelection,
    toStaticBackground
};
using TVTPaintOptions = TEnumSet<TVTPaintOption>;

enum TVTSelectionOption {
    toDisableDrawSelection,
    toExtendedFocus,
    toFullRowSelect,
    toLevelSelectConstraint,
    toMiddleClickSelect,
    toMultiSelect,
    toRightClickSelect,
    toSiblingSelectConstraint,
    toCenterScrollIntoView,
    toSimpleDrawSelection
};
using TVTSelectionOptions = TEnumSet<TVTSelectionOption>;

enum TVTAutoOption {
    toAutoDropExpand,
    toAutoExpand,
    toAutoScroll,
    toAutoScrollOnExpand,
    toAutoSort,
    toAutoSpanColumns,
    toAutoTristateTracking,
    toAutoHideButtons,
    toAutoDeleteMovedNodes,
    toDisableAutoscrollOnFocus,
    toAutoChangeScale,
    toAutoFreeOnCollapse,
    toDisableAutoscrollOnEdit
};
using TVTAutoOptions = TEnumSet<TVTAutoOption>;

enum TVTAnimationOption { toAnimatedToggle };
using TVTAnimationOptions = TEnumSet<TVTAnimationOption>;

// Defaults as the original's string tree has them.
class TStringTreeOptions : public TPersistent {
public:
    explicit TStringTreeOptions(TBaseVirtualTree* Owner) : FOwner(Owner) {}
    TVTMiscOptions GetMiscOptions() const { return FMisc; }
    void SetMiscOptions(TVTMiscOptions Value);
    TVTPaintOptions GetPaintOptions() const { return FPaint; }
    void SetPaintOptions(TVTPaintOptions Value);
    TVTSelectionOptions GetSelectionOptions() const { return FSelection; }
    void SetSelectionOptions(TVTSelectionOptions Value);
    TVTAutoOptions GetAutoOptions() const { return FAuto; }
    void SetAutoOptions(TVTAutoOptions Value) { FAuto = Value; }
    TVTAnimationOptions GetAnimationOptions() const { return FAnimation; }
    void SetAnimationOptions(TVTAnimationOptions Value) { FAnimation = Value; }

private:
    TBaseVirtualTree* FOwner;
    TVTMiscOptions FMisc{toAcceptOLEDrop, toEditable, toFullRepaintOnResize, toInitOnSave, toToggleOnDblClick, toWheelPanning};
    TVTPaintOptions FPaint{toShowButtons, toShowDropmark, toShowTreeLines, toShowRoot, toThemeAware, toUseBlendedImages};
    TVTSelectionOptions FSelection;
    TVTAutoOptions FAuto{toAutoDropExpand, toAutoTristateTracking, toAutoScrollOnExpand, toAutoDeleteMovedNodes, toAutoChangeScale};
    TVTAnimationOptions FAnimation;
};

// The class library's scroll-bar and bevel settings, where it has none of its own.
#ifndef TALVENOR_HAVE_TSCROLLSTYLE
#define TALVENOR_HAVE_TSCROLLSTYLE 1
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
#endif
#ifndef TALVENOR_HAVE_BEVEL_EDGES
#define TALVENOR_HAVE_BEVEL_EDGES 1
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = TEnumSet<TBevelEdge>;
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
#endif

enum TScrollBarStyle { sbmRegular, sbmFlat, sbm3D };

// Which bars the tree may show and how they look: sbmFlat bars have no arrow
// buttons, the other styles have one at each end. The increments drive the arrow
// buttons, the keyboard and the wheel.
class TScrollBarOptions : public TPersistent {
public:
    explicit TScrollBarOptions(TBaseVirtualTree* Owner = nullptr) : FOwner(Owner) {}
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    TScrollBarStyle GetStyle() const { return FStyle; }
    void SetStyle(TScrollBarStyle Value);
    // Shows the allowed bars even when the content fits (their thumb then fills the track).
    bool GetAlwaysVisible() const { return FAlwaysVisible; }
    void SetAlwaysVisible(bool Value);
    int GetHorizontalIncrement() const { return FHorizontalIncrement; }
    void SetHorizontalIncrement(int Value) { FHorizontalIncrement = Value < 1 ? 1 : Value; }
    int GetVerticalIncrement() const { return FVerticalIncrement; }
    void SetVerticalIncrement(int Value) { FVerticalIncrement = Value < 1 ? 1 : Value; }

private:
    void Changed();
    TBaseVirtualTree* FOwner;
    TScrollStyle FScrollBars = ssBoth;
    TScrollBarStyle FStyle = sbmRegular;
    bool FAlwaysVisible = false;
    int FHorizontalIncrement = 20;
    int FVerticalIncrement = 20;
};

// Where one of the tree's own scroll bars lies, in client coordinates; all empty
// while the bar is hidden. The arrow buttons are empty for a style without them.
struct TVTScrollBarInfo {
    bool Visible = false;
    TRect Bar;
    TRect Track;  // between the arrow buttons
    TRect Thumb;
    TRect ButtonLow;   // top or left arrow
    TRect ButtonHigh;  // bottom or right arrow
};

enum TVTLineStyle { lsCustomStyle, lsDotted, lsSolid };
enum TCheckImageKind { ckLightCheck, ckDarkCheck, ckLightTick, ckDarkTick, ckFlat, ckXP, ckCustom, ckSystemFlat, ckSystemDefault };
enum TVSTTextType { ttNormal, ttStatic };
enum TSortDirection { sdAscending, sdDescending };
enum TVTIncrementalSearch { isAll, isNone, isInitializedOnly, isVisibleOnly };
enum THintAnimationType { hatNone, hatFade, hatSlide, hatSystemDefault };

class TVTColors : public TPersistent {
public:
    explicit TVTColors(TBaseVirtualTree* Owner) : FOwner(Owner) {}
#define TALVENOR_VT_COLOR(Name, Default)                 \
    TColor Get##Name() const { return F##Name; }         \
    void Set##Name(TColor Value) { SetColor(F##Name, Value); }
    TALVENOR_VT_COLOR(BorderColor, clBtnFace)
    TALVENOR_VT_COLOR(GridLineColor, clBtnFace)
    TALVENOR_VT_COLOR(HeaderHotColor, clBtnShadow)
    TALVENOR_VT_COLOR(HotColor, clWindowText)
    TALVENOR_VT_COLOR(FocusedSelectionColor, clHighlight)
    TALVENOR_VT_COLOR(FocusedSelectionBorderColor, clHighlight)
    TALVENOR_VT_COLOR(UnfocusedSelectionColor, clBtnFace)
    TALVENOR_VT_COLOR(UnfocusedSelectionBorderColor, clBtnFace)
    TALVENOR_VT_COLOR(SelectionRectangleBlendColor, clHighlight)
    TALVENOR_VT_COLOR(SelectionRectangleBorderColor, clHighlight)
#undef TALVENOR_VT_COLOR

private:
    void SetColor(TColor& Field, TColor Value);
    TBaseVirtualTree* FOwner;
    TColor FBorderColor = clBtnFace;
    TColor FGridLineColor = clBtnFace;
    TColor FHeaderHotColor = clBtnShadow;
    TColor FHotColor = clWindowText;
    TColor FFocusedSelectionColor = clHighlight;
    TColor FFocusedSelectionBorderColor = clHighlight;
    TColor FUnfocusedSelectionColor = clBtnFace;
    TColor FUnfocusedSelectionBorderColor = clBtnFace;
    TColor FSelectionRectangleBlendColor = clHighlight;
    TColor FSelectionRectangleBorderColor = clHighlight;
};

// ---------------------------------------------------------------------------
// Header

enum TVTColumnOption {
    coAllowClick,
    coDraggable,
    coEnabled,
    coParentBidiMode,
    coParentColor,
    coResizable,
    coShowDropMark,
    coVisible,
    coAutoSpring,
    coFixed,
    coSmartResize,
    coAllowFocus,
    coDisableAnimatedResize,
    coWrapCaption,
    coUseCaptionAlignment,
    coEditable
};
using TVTColumnOptions = TEnumSet<TVTColumnOption>;

// The glyph position in a header cell: the button layout's names and values (the
// header draws no glyph images, so the layout changes nothing visible).
using TVTHeaderColumnLayout = TButtonLayout;

class TVirtualTreeColumn : public TPersistent {
public:
    explicit TVirtualTreeColumn(TVirtualTreeColumns* Owner);

    TColumnIndex GetIndex() const { return FIndex; }
    // Display position, 0 for the leftmost; a new column comes last. Setting it moves
    // the column there (the columns between shift by one); the index stays, so cell
    // texts, hit tests and events keep naming the column by index. Clamped to
    // 0..Count-1.
    TColumnIndex GetPosition() const { return FPosition; }
    void SetPosition(TColumnIndex Value);
    const String& GetText() const { return FText; }
    void SetText(const String& Value);
    int GetWidth() const { return FWidth; }
    // Clamped to MinWidth..MaxWidth; a change fires the tree's OnColumnResize.
    void SetWidth(int Value);
    int GetMinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);
    int GetMaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // Setting a colour clears coParentColor; setting coParentColor drops the colour.
    TColor GetColor() const;
    void SetColor(TColor Value);
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    // Space between the cell's left edge and the caption in the header.
    int GetMargin() const { return FMargin; }
    void SetMargin(int Value);
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int Value) { FSpacing = Value; }
    TVTHeaderColumnLayout GetLayout() const { return FLayout; }
    void SetLayout(TVTHeaderColumnLayout Value) { FLayout = Value; }
    TVTColumnOptions GetOptions() const { return FOptions; }
    void SetOptions(TVTColumnOptions Value);
    // Left edge in the tree's client coordinates, scrolled unless the column is fixed.
    int GetLeft() const;
    TVirtualTreeColumns* GetOwner() const { return FOwner; }

private:
    friend class TVirtualTreeColumns;
    void Changed();
    TVirtualTreeColumns* FOwner;
    TColumnIndex FIndex = 0;
    TColumnIndex FPosition = 0;
    int FLeft = 0;  // unscrolled, kept by the owner
    String FText;
    int FWidth = 50;
    int FMinWidth = 10;
    int FMaxWidth = 10000;
    TAlignment FAlignment = taLeftJustify;
    TColor FColor = clWindow;
    String FHint;
    int FMargin = 4;
    int FSpacing = 3;
    TVTHeaderColumnLayout FLayout = blGlyphLeft;
    TVTColumnOptions FOptions{coAllowClick, coDraggable, coEnabled, coParentColor, coParentBidiMode, coResizable,
                              coShowDropMark, coVisible};
};

class TVirtualTreeColumns : public TPersistent {
public:
    explicit TVirtualTreeColumns(TVTHeader* Owner);
    ~TVirtualTreeColumns() override;

    TVirtualTreeColumn* Add();
    void Clear();
    int GetCount() const { return static_cast<int>(FItems.size()); }
    // Items[Index]; raises EListError outside 0..Count-1.
    TVirtualTreeColumn* GetItem(TColumnIndex Index) const;
    TVirtualTreeColumn* operator[](TColumnIndex Index) const { return GetItem(Index); }
    // Left and right edge of a column in the tree's client coordinates (scrolled
    // unless the column is fixed); both 0 for a column that does not exist.
    void GetColumnBounds(TColumnIndex Column, int& Left, int& Right) const;
    // The visible column under P (client coordinates), NoColumn where there is none.
    TColumnIndex ColumnFromPosition(const TPoint& P, bool Relative = true) const;
    // The column shown at a display position, NoColumn outside 0..Count-1.
    TColumnIndex ColumnAtPosition(TColumnIndex Position) const;
    // Visible columns in display order.
    TColumnIndex GetFirstVisibleColumn() const;
    TColumnIndex GetNextVisibleColumn(TColumnIndex Column) const;
    bool IsValidColumn(TColumnIndex Column) const { return Column >= 0 && Column < GetCount(); }
    // Sum of the widths of the visible columns.
    int GetTotalWidth() const;
    TVTHeader* GetHeader() const { return FHeader; }

private:
    friend class TVirtualTreeColumn;
    friend class TVTHeader;
    void UpdatePositions();
    TVTHeader* FHeader;
    std::vector<TVirtualTreeColumn*> FItems;
    std::vector<TVirtualTreeColumn*> FOrder;  // by display position
};

enum THeaderOption {
    hoAutoResize,
    hoColumnResize,
    hoDblClickResize,
    hoDrag,
    hoHotTrack,
    hoOwnerDraw,
    hoRestrictDrag,
    hoShowHint,
    hoShowImages,
    hoShowSortGlyphs,
    hoVisible,
    hoAutoSpring,
    hoFullRepaintOnResize,
    hoDisableAnimatedResize,
    hoHeightResize,
    hoHeightDblClickResize
};
using THeaderOptions = TEnumSet<THeaderOption>;
enum THeaderStyle { hsThickButtons, hsFlatButtons, hsPlates, hsXPStyle };

enum THeaderPaintElement { hpeBackground, hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText };
using THeaderPaintElements = TEnumSet<THeaderPaintElement>;
enum TVTDropMarkMode { dmmNone, dmmLeft, dmmRight };

struct THeaderPaintInfo {
    TCanvas* TargetCanvas = nullptr;
    TVirtualTreeColumn* Column = nullptr;  // nil for the space after the last column
    TRect PaintRectangle;
    TRect TextRectangle;
    bool IsHoverIndex = false;
    bool IsDownIndex = false;
    bool IsEnabled = true;
    bool ShowHeaderGlyph = false;
    bool ShowSortGlyph = false;
    bool ShowRightBorder = true;
    TVTDropMarkMode DropMark = dmmNone;
    TPoint GlyphPos;
    TPoint SortGlyphPos;
};

class TVTHeader : public TPersistent {
public:
    explicit TVTHeader(TBaseVirtualTree* Owner);
    ~TVTHeader() override;

    TBaseVirtualTree* GetTreeview() const { return FOwner; }
    TVirtualTreeColumns* GetColumns() const { return FColumns; }
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    THeaderOptions GetOptions() const { return FOptions; }
    void SetOptions(THeaderOptions Value);
    THeaderStyle GetStyle() const { return FStyle; }
    void SetStyle(THeaderStyle Value);
    TFont* GetFont() const { return FFont; }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TColor GetBackground() const { return FBackground; }
    void SetBackground(TColor Value);
    // With hoAutoResize this column takes the width the other visible columns leave.
    TColumnIndex GetAutoSizeIndex() const { return FAutoSizeIndex; }
    void SetAutoSizeIndex(TColumnIndex Value);
    // The column of the check boxes and of the focus in rows without extended focus.
    TColumnIndex GetMainColumn() const;
    void SetMainColumn(TColumnIndex Value);
    TColumnIndex GetSortColumn() const { return FSortColumn; }
    void SetSortColumn(TColumnIndex Value);
    TSortDirection GetSortDirection() const { return FSortDirection; }
    void SetSortDirection(TSortDirection Value);
    void Invalidate(TVirtualTreeColumn* Column = nullptr);
    // Height actually taken from the client area (0 while hidden).
    int VisibleHeight() const { return FOptions.Contains(hoVisible) ? FHeight : 0; }

private:
    friend class TBaseVirtualTree;
    friend class TVirtualTreeColumns;
    void FontChanged(TObject*);
    TBaseVirtualTree* FOwner;
    TVirtualTreeColumns* FColumns;
    TFont* FFont;
    int FHeight = 17;
    THeaderOptions FOptions{hoColumnResize, hoDrag, hoShowSortGlyphs};
    THeaderStyle FStyle = hsThickButtons;
    TColor FBackground = clBtnFace;
    TColumnIndex FAutoSizeIndex = NoColumn;
    TColumnIndex FMainColumn = 0;
    TColumnIndex FSortColumn = NoColumn;
    TSortDirection FSortDirection = sdAscending;
};

// ---------------------------------------------------------------------------
// Hit tests

enum THitPosition {
    hiAbove,
    hiBelow,
    hiNowhere,
    hiOnItem,
    hiOnItemButton,
    hiOnItemButtonExact,
    hiOnItemCheckbox,
    hiOnItemIndent,
    hiOnItemLabel,
    hiOnItemLeft,
    hiOnItemRight,
    hiOnNormalIcon,
    hiOnStateIcon,
    hiToLeft,
    hiToRight
};
using THitPositions = TEnumSet<THitPosition>;

struct THitInfo {
    PVirtualNode HitNode = nullptr;
    THitPositions HitPositions;
    TColumnIndex HitColumn = NoColumn;
};

// ---------------------------------------------------------------------------
// In-place editing. The tree holds its editor through this interface; an editor
// that the tree lets go while one of the editor's own handlers runs (its key or
// double-click handler ends or cancels the edit) stays alive until the tree's
// message loop comes back to the tree.
struct IVTEditLink : IInterface {
    TALVENOR_INTERFACE(IVTEditLink, IInterface, "{2BE3EAFA-5ACB-45B4-9D9A-B58BCC496E17}")
    virtual bool BeginEdit() = 0;
    virtual bool CancelEdit() = 0;
    virtual bool EndEdit() = 0;
    virtual bool PrepareEdit(TBaseVirtualTree* Tree, PVirtualNode Node, TColumnIndex Column) = 0;
    virtual TRect GetBounds() = 0;
    virtual void ProcessMessage(TMessage& Message) = 0;
    virtual void SetBounds(TRect R) = 0;
};

// ---------------------------------------------------------------------------
// Events

using TVTInitNodeEvent = TEvent<TBaseVirtualTree*, PVirtualNode, PVirtualNode, TVirtualNodeInitStates&>;
using TVTChangeEvent = TEvent<TBaseVirtualTree*, PVirtualNode>;
using TVTCompareEvent = TEvent<TBaseVirtualTree*, PVirtualNode, PVirtualNode, TColumnIndex, int&>;
using TVTHeaderClickEvent = TEvent<TVTHeader*, TColumnIndex, TMouseButton, TShiftState, int, int>;
using TVTHeaderMouseMoveEvent = TEvent<TVTHeader*, TShiftState, int, int>;
using TVTHeaderNotifyEvent = TEvent<TVTHeader*, TColumnIndex>;
// The dragged column (its index) and the display position it had before the drop.
using TVTHeaderDraggedEvent = TEvent<TVTHeader*, TColumnIndex, TColumnIndex>;
using TVTBeforeCellPaintEvent = TEvent<TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, TRect>;
using TVTAfterCellPaintEvent = TEvent<TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, TRect>;
using TVTAdvancedHeaderPaintEvent = TEvent<TVTHeader*, THeaderPaintInfo&, THeaderPaintElements>;
using TVTHeaderPaintQueryElementsEvent = TEvent<TVTHeader*, THeaderPaintInfo&, THeaderPaintElements&>;
using TVTScrollEvent = TEvent<TBaseVirtualTree*, int, int>;
using TVTCreateEditorEvent = TEvent<TBaseVirtualTree*, PVirtualNode, TColumnIndex, IntfPtr<IVTEditLink>&>;
using TVSTGetTextEvent = TEvent<TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, String&>;
using TVTPaintText = TEvent<TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, TVSTTextType>;
// MousePos in screen coordinates; Handled stops the tree's own scrolling.
using TMouseWheelEvent = TEvent<TObject*, TShiftState, int, TPoint, bool&>;

// Private messages of the tree.
constexpr UINT WM_VTRELEASEEDITLINK = WM_APP + 0x3A1;

// ---------------------------------------------------------------------------
// The tree

class TBaseVirtualTree : public TCustomControl {
public:
    explicit TBaseVirtualTree(TComponent* AOwner);
    ~TBaseVirtualTree() override;
    void BeforeDestruction() override;

    // --- nodes
    // Bytes of node data: 1 up to the size of a pointer gives one pointer-sized slot,
    // 0 or less none; more than a pointer raises EInvalidOperation.
    int GetNodeDataSize() const { return FNodeDataSize; }
    void SetNodeDataSize(int Value);
    // The node's data slot, nil without a slot or for a nil node.
    Pointer GetNodeData(PVirtualNode Node) const;
    Cardinal GetRootNodeCount() const { return FRoot.ChildCount; }
    // Adds or removes nodes at the end; new nodes are uninitialised.
    void SetRootNodeCount(Cardinal Value);
    void Clear();
    PVirtualNode GetRootNode() { return &FRoot; }
    Cardinal GetChildCount(PVirtualNode Node) const;
    PVirtualNode GetNodeParent(PVirtualNode Node) const;  // nil for top-level nodes
    Cardinal GetNodeLevel(PVirtualNode Node) const;
    bool GetExpanded(PVirtualNode Node) const;
    void SetExpanded(PVirtualNode Node, bool Value);
    bool GetHasChildren(PVirtualNode Node) const;
    // Initialises the node now when it is not yet (OnInitNode).
    void ValidateNode(PVirtualNode Node);

    // --- walks, in tree order (top-level nodes only have the root as parent)
    PVirtualNode GetFirst() const;
    PVirtualNode GetLast() const;
    PVirtualNode GetNext(PVirtualNode Node) const;
    PVirtualNode GetPrevious(PVirtualNode Node) const;
    PVirtualNode GetFirstChild(PVirtualNode Node) const;  // nil: the root
    PVirtualNode GetLastChild(PVirtualNode Node) const;
    PVirtualNode GetNextSibling(PVirtualNode Node) const;
    PVirtualNode GetPreviousSibling(PVirtualNode Node) const;
    PVirtualNode GetFirstSelected() const;
    PVirtualNode GetNextSelected(PVirtualNode Node) const;
    // The node at the client point, nil where there is none.
    PVirtualNode GetNodeAt(int X, int Y) const;

    // --- focus, selection, checks
    PVirtualNode GetFocusedNode() const { return FFocusedNode; }
    void SetFocusedNode(PVirtualNode Node);
    TColumnIndex GetFocusedColumn() const { return FFocusedColumn; }
    void SetFocusedColumn(TColumnIndex Value);
    bool GetSelected(PVirtualNode Node) const;
    // Without toMultiSelect, selecting a node clears the other selection. Fires OnChange.
    void SetSelected(PVirtualNode Node, bool Value);
    Cardinal GetSelectedCount() const { return FSelectionCount; }
    void ClearSelection();
    void SelectAll(bool VisibleOnly);
    TCheckState GetCheckState(PVirtualNode Node) const;
    // Initialises the node, sets the state (a checked radio button unchecks its
    // checked siblings) and fires OnChecked when the state changed.
    void SetCheckState(PVirtualNode Node, TCheckState Value);
    TCheckType GetCheckType(PVirtualNode Node) const;
    void SetCheckType(PVirtualNode Node, TCheckType Value);

    // --- updates
    // Nested; painting waits and OnChange fires once at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }
    void InvalidateNode(PVirtualNode Node);

    // --- sorting: a stable merge sort of the children of Node (nil: the root), all
    // levels for SortTree. DoInit initialises the nodes first. An exception of the
    // comparer leaves the order as it was. While the comparer runs every node keeps
    // the Index it had when the sort began (a comparer may look up keys by it); the
    // indexes take the new order only when the sort ends.
    void Sort(PVirtualNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit = true);
    void SortTree(TColumnIndex Column, TSortDirection Direction, bool DoInit = true);

    // --- scrolling: offsets are 0 or negative, clamped to the content.
    int GetOffsetX() const { return FOffsetX; }
    void SetOffsetX(int Value) { SetOffsetXY(Value, FOffsetY); }
    int GetOffsetY() const { return FOffsetY; }
    void SetOffsetY(int Value) { SetOffsetXY(FOffsetX, Value); }
    void SetOffsetXY(int X, int Y);
    bool ScrollIntoView(PVirtualNode Node, bool Center, bool Horizontally = false);
    // The tree's own bars sit inside the client area at the right and bottom edge;
    // rows and header use what is left, the visible client width and height.
    TVTScrollBarInfo GetScrollBarInfo(bool Vertical);
    int GetVisibleClientWidth();
    int GetVisibleClientHeight();

    // --- hit tests and geometry
    // Relative: X, Y are client coordinates (the only kind the tree reports).
    void GetHitTestInfoAt(int X, int Y, bool Relative, THitInfo& HitInfo);
    // The cell of Node in Column (NoColumn: the whole row) in client coordinates;
    // TextOnly: the text part; Unclipped: not cut to the client area.
    TRect GetDisplayRect(PVirtualNode Node, TColumnIndex Column, bool TextOnly, bool Unclipped = false);

    // --- editing
    bool EditNode(PVirtualNode Node, TColumnIndex Column);
    bool EndEditNode();
    bool CancelEditNode();
    bool IsEditing() const { return FEditing; }
    IVTEditLink* GetEditLink() const { return FEditLink.get(); }

    // --- appearance
    TVTHeader* GetHeader() const { return FHeader; }
    TStringTreeOptions* GetTreeOptions() const { return FOptions; }
    TVTColors* GetColors() const { return FColors; }
    TScrollBarOptions* GetScrollBarOptions() const { return FScrollBarOptions; }
    TPicture* GetBackground() const { return FBackground; }
    Cardinal GetDefaultNodeHeight() const { return FDefaultNodeHeight; }
    void SetDefaultNodeHeight(Cardinal Value);
    int GetMargin() const { return FMargin; }
    void SetMargin(int Value);
    int GetTextMargin() const { return FTextMargin; }
    void SetTextMargin(int Value);
    // Pixels per level by which the main column's check image and text move right;
    // under toShowRoot the top-level rows take one level too.
    Cardinal GetIndent() const { return FIndent; }
    void SetIndent(Cardinal Value);
    TVTLineStyle GetLineStyle() const { return FLineStyle; }
    void SetLineStyle(TVTLineStyle Value);
    TCheckImageKind GetCheckImageKind() const { return FCheckImageKind; }
    void SetCheckImageKind(TCheckImageKind Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TBevelEdges GetBevelEdges() const { return FBevelEdges; }
    void SetBevelEdges(TBevelEdges Value);
    TBevelKind GetBevelKind() const { return FBevelKind; }
    void SetBevelKind(TBevelKind Value);
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    Cardinal GetEditDelay() const { return FEditDelay; }
    void SetEditDelay(Cardinal Value) { FEditDelay = Value; }
    // Kept for the code that sets them; the tree does no incremental search and
    // shows hints without animation.
    TVTIncrementalSearch GetIncrementalSearch() const { return FIncrementalSearch; }
    void SetIncrementalSearch(TVTIncrementalSearch Value) { FIncrementalSearch = Value; }
    THintAnimationType GetHintAnimation() const { return FHintAnimation; }
    void SetHintAnimation(THintAnimationType Value) { FHintAnimation = Value; }

    // Width of the widest cell text of a column (header caption included), for
    // double-click resizing; visits every node.
    int GetMaxColumnWidth(TColumnIndex Column);

    // --- events
    TVTInitNodeEvent OnInitNode;
    TVTChangeEvent OnChange;
    TVTChangeEvent OnChecked;
    TVTChangeEvent OnCollapsed;
    TVTChangeEvent OnExpanded;
    TVTCompareEvent OnCompareNodes;
    TVTHeaderClickEvent OnHeaderClick;
    TVTHeaderMouseMoveEvent OnHeaderMouseMove;
    TVTHeaderNotifyEvent OnColumnResize;
    // A column was dropped at a new display position by header dragging (hoDrag and
    // the column's coDraggable; a press moved 5 pixels or more, released over the
    // header). A drag is no header click.
    TVTHeaderDraggedEvent OnHeaderDragged;
    TVTBeforeCellPaintEvent OnBeforeCellPaint;
    TVTAfterCellPaintEvent OnAfterCellPaint;
    TVTAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;
    TVTHeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;
    TVTScrollEvent OnScroll;
    TVTCreateEditorEvent OnCreateEditor;
    TMouseWheelEvent OnMouseWheel;

    void WndProc(TMessage& Message) override;
    // While the tree is in its update state nothing is painted; the tree repaints at
    // the outermost EndUpdate.
    void Invalidate() override;
    void Repaint() override;

protected:
    friend class TVTHeader;
    friend class TVirtualTreeColumn;
    friend class TVirtualTreeColumns;
    friend class TStringTreeOptions;
    friend class TVTColors;
    friend class TScrollBarOptions;

    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void Click() override;
    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Resize() override;
    void CreateParams(TCreateParams& Params) override;

    // Cell text for painting, measuring and hit tests (the string tree asks OnGetText).
    virtual String DoGetNodeText(PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType);
    // Lets the string tree set the canvas font of a cell's text (OnPaintText).
    virtual void DoPaintTextFont(TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType);

    void DoChange(PVirtualNode Node);
    void DoColumnResize(TColumnIndex Column);
    void HeaderChanged();
    void StructureChanged();
    void UpdateAutoSizeColumn();

private:
    struct TNodeBlock;
    PVirtualNode NewNode();
    void ReleaseNodes();
    void InitNode(PVirtualNode Node);
    void ChangeCheckState(PVirtualNode Node, TCheckState Value);
    bool ToggleCheck(PVirtualNode Node);
    void AddToSelection(PVirtualNode Node);
    void RemoveFromSelection(PVirtualNode Node);
    bool ClearSelectionSilently();
    void SelectRange(PVirtualNode From, PVirtualNode To);

    int RowsTop() const { return FHeader->VisibleHeight(); }
    int RowsHeight();
    int RowOf(PVirtualNode Node) const;  // visible row number, -1 when not shown
    PVirtualNode NodeAtRow(int Row) const;
    int RangeY() const;
    int RangeX() const;
    TRect CellRect(PVirtualNode Node, TColumnIndex Column);
    TRect CheckRect(const TRect& Cell) const;
    int MainIndent() const;                  // of a row's main-column cell
    TRect Indented(const TRect& Cell) const;  // a main-column cell after the indent
    bool ShowsCheck(PVirtualNode Node) const;

    void PaintHeader(TCanvas* Canvas, const TRect& Clip);
    void PaintHeaderCell(TCanvas* Canvas, TVirtualTreeColumn* Column, const TRect& R);
    void PaintRow(TCanvas* Canvas, PVirtualNode Node, const TRect& RowRect, const TRect& Clip);
    void PaintCheck(TCanvas* Canvas, PVirtualNode Node, const TRect& R);
    void PaintGridLines(TCanvas* Canvas, const TRect& Cell);
    void PaintBackground(TCanvas* Canvas, const TRect& R);
    void PaintScrollBars(TCanvas* Canvas);

    // Scroll bars: which are shown, the area they leave, and their mouse handling.
    void BarsShown(bool& Vertical, bool& Horizontal);
    TRect BarsEdge();
    bool OnBars(int X, int Y);
    bool BarMouseDown(int X, int Y);
    void BarMouseMove(int X, int Y);
    void ScrollBarsChanged();

    TColumnIndex HeaderResizeColumnAt(int X) const;
    void HeaderMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, bool Double);
    void HandleNodeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MoveFocus(PVirtualNode Node, TShiftState Shift);

    void DoEdit();
    void StopEdit(bool Cancel);
    void UpdateEditBounds();
    void ReleaseEditLinkLater(IntfPtr<IVTEditLink> Link);

    void MergeSortChildren(PVirtualNode Parent, TColumnIndex Column, TSortDirection Direction);
    void HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void HeaderDblClick(int X);
    bool SetHeaderCursor();
    // Where a header drag released at X would drop: the column beside which it goes
    // (NoColumn: nowhere) and whether after it.
    TColumnIndex HeaderDropTarget(int X, bool& After) const;
    void SetHeaderDropMark(TColumnIndex Column, bool After);
    TPoint FLastMouse;

    TVirtualNode FRoot;
    std::vector<PVirtualNode> FChildren;  // the root's children in display order
    std::vector<TNodeBlock*> FBlocks;
    std::vector<PVirtualNode> FFreeNodes;
    int FNodeDataSize = -1;

    TVTHeader* FHeader;
    TStringTreeOptions* FOptions;
    TVTColors* FColors;
    TScrollBarOptions* FScrollBarOptions;
    TPicture* FBackground;

    PVirtualNode FFocusedNode = nullptr;
    TColumnIndex FFocusedColumn = NoColumn;
    PVirtualNode FRangeAnchor = nullptr;
    Cardinal FSelectionCount = 0;

    int FUpdateCount = 0;
    bool FChangePending = false;
    bool FPaintPending = false;
    int FSorting = 0;

    int FOffsetX = 0;
    int FOffsetY = 0;

    Cardinal FDefaultNodeHeight = 18;
    int FMargin = 4;
    int FTextMargin = 4;
    Cardinal FIndent = 18;
    TVTLineStyle FLineStyle = lsDotted;
    TCheckImageKind FCheckImageKind = ckLightCheck;
    TBorderStyle FBorderStyle = bsSingle;
    TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
    TBevelKind FBevelKind = bkNone;
    TBevelCut FBevelInner = bvRaised;
    TBevelCut FBevelOuter = bvLowered;
    Cardinal FEditDelay = 1000;
    TVTIncrementalSearch FIncrementalSearch = isNone;
    THintAnimationType FHintAnimation = hatSystemDefault;

    // Mouse tracking.
    enum class TTrack { None, Header, HeaderResize, HeaderDrag, Check, Nodes, ScrollBar };
    TTrack FTrack = TTrack::None;
    TColumnIndex FTrackColumn = NoColumn;
    int FTrackStartX = 0;
    int FTrackStartWidth = 0;
    TColumnIndex FDropColumn = NoColumn;  // the drop mark of a header drag
    bool FDropAfter = false;
    PVirtualNode FCheckNode = nullptr;
    bool FSuppressClick = false;
    bool FBarVertical = false;  // the bar whose thumb is dragged
    int FBarGrab = -1;          // mouse distance from the thumb's start; -1: not dragging

    // Editing.
    IntfPtr<IVTEditLink> FEditLink;
    std::vector<IntfPtr<IVTEditLink>> FReleasedLinks;
    bool FEditing = false;
    bool FStoppingEdit = false;
    PVirtualNode FEditNode = nullptr;
    TColumnIndex FEditColumn = NoColumn;
    bool FEditTimerSet = false;
};

class TCustomVirtualStringTree : public TBaseVirtualTree {
public:
    explicit TCustomVirtualStringTree(TComponent* AOwner);
    using TControl::GetText;

    // The cell text as OnGetText answers it (it starts as DefaultText).
    String GetText(PVirtualNode Node, TColumnIndex Column);
    const String& GetDefaultText() const { return FDefaultText; }
    void SetDefaultText(const String& Value);

    TVSTGetTextEvent OnGetText;
    TVTPaintText OnPaintText;

protected:
    String DoGetNodeText(PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType) override;
    void DoPaintTextFont(TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType) override;

private:
    String FDefaultText = "Node";
};

class TVirtualStringTree : public TCustomVirtualStringTree {
public:
    explicit TVirtualStringTree(TComponent* AOwner) : TCustomVirtualStringTree(AOwner) {}
};
