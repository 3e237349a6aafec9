// Tool bars: a row of tool buttons (images from the bar's image list, captions) and
// other controls, placed left to right in the order they were added.
#pragma once

#include <vector>

#include "Controls.h"
#include "ImgList.h"

class TPopupMenu;
class TMenuItem;
class TToolBar;

// Separators and dividers are gaps: they ignore clicks and keep their own width. A separator
// paints nothing, a divider a groove.
enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using TEdgeBorders = TEnumSet<TEdgeBorder>;
enum TEdgeStyle { esNone, esRaised, esLowered };

// Works without a bar too: it then paints flat, with no image or caption, and has no neighbours to
// raise.
class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;
    void BeforeDestruction() override;

    TImageIndex GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(TImageIndex Value);
    TToolButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value);
    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    bool GetGrouped() const { return FGrouped; }
    // Only stores the flag; neither this button nor its neighbours change state until the next
    // SetDown.
    void SetGrouped(bool Value) { FGrouped = Value; }
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    bool GetWrap() const { return FWrap; }
    // Takes effect at the bar's next layout, as no layout is started here.
    void SetWrap(bool Value) { FWrap = Value; }
    // Position among the bar's buttons, -1 without a bar.
    int GetIndex() const;
    // Null when the parent is missing or is not a tool bar.
    TToolBar* GetToolBar() const;
    bool GetMouseInControl() const { return FMouseInControl; }
    void SetParent(TWinControl* AParent) override;
    void Click() override;
    // Opens the drop-down menu below the button; true when there was one.
    bool CheckMenuDropdown();

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Below zero means no image, and no room is kept for one.
    TImageIndex FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    bool FDown = false;
    bool FGrouped = false;
    bool FAllowAllUp = false;
    bool FWrap = false;
    // True while the left button is held after a press, unlike FDown, which lasts after the
    // release. Paint draws both sunken.
    bool FPressed = false;
    bool FMouseInControl = false;
    // Not owned; Notification clears it when the menu is destroyed.
    TPopupMenu* FDropdownMenu = nullptr;
};

class TToolBar : public TCustomControl {
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;
    void BeforeDestruction() override;

    int GetButtonCount() const { return static_cast<int>(FButtons.size()); }
    // A bad index throws std::out_of_range; a negative one becomes a huge size_t and fails the
    // same check.
    TToolButton* GetButton(int Index) const { return FButtons.at(static_cast<size_t>(Index)); }
    int GetButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value);
    int GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TCustomImageList* Value);
    TCustomImageList* GetHotImages() const { return FHotImages; }
    void SetHotImages(TCustomImageList* Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    // Captions beside the images instead of below them.
    bool GetList() const { return FList; }
    void SetList(bool Value);
    bool GetShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value);
    // When set, Paint leaves the background alone and draws just the edges.
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TEdgeBorders GetEdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders Value);
    TEdgeStyle GetEdgeInner() const { return FEdgeInner; }
    void SetEdgeInner(TEdgeStyle Value);
    TEdgeStyle GetEdgeOuter() const { return FEdgeOuter; }
    void SetEdgeOuter(TEdgeStyle Value);
    int GetIndent() const { return FIndent; }
    void SetIndent(int Value);
    bool GetWrapable() const { return FWrapable; }
    void SetWrapable(bool Value);
    void SetAutoSize(bool Value) override;

    // The size a button takes on this bar.
    TSize ButtonSize(TToolButton* Button);

protected:
    // Buttons enter and leave the list themselves and ask for a layout, through members that are
    // closed to other callers.
    friend class TToolButton;
    void AddButton(TToolButton* Button);
    void RemoveButton(TToolButton* Button);
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    int EdgeSize(TEdgeBorder Side) const;
    void Relayout();

    // Buttons only, in the order they joined. GetIndex and the group walk in SetDown count in this
    // list; it owns nothing.
    std::vector<TToolButton*> FButtons;
    // All child controls in placement order, buttons or not. AlignControls brings it up to date
    // with the real children before each layout, adding newcomers at the end.
    std::vector<TControl*> FOrder;
    // Also the distance between rows, so a taller control of another kind does not push the next
    // row down.
    int FButtonHeight = 22;
    // A minimum when captions are shown, the exact width otherwise; the arrow part comes on top of
    // it.
    int FButtonWidth = 23;
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FDisabledImages = nullptr;
    TCustomImageList* FHotImages = nullptr;
    bool FFlat = false;
    bool FList = false;
    bool FShowCaptions = false;
    bool FTransparent = false;
    // With both edge styles set, the default top border takes 2 pixels and the first row starts at
    // y 2.
    TEdgeBorders FEdgeBorders{ebTop};
    TEdgeStyle FEdgeInner = esRaised;
    TEdgeStyle FEdgeOuter = esLowered;
    int FIndent = 0;
    bool FWrapable = true;
    // True while AlignControls runs, to stop it from entering itself.
    bool FArranging = false;
};
