// The grid's visual body: a frame with the main tree vstMain, the one-row footer tree
// vstFooter under it, a vertical range bar on the right (in VBarPanel), a horizontal one
// at the bottom and the select-all box over the check column's header. The trees show
// no bars of their own; the frame works out the content size, shows each range bar only
// when the content does not fit and scrolls both trees together. It also carries the
// two messages that open the cell box.
#pragma once

#include <vector>

#include "Controls.h"
#include "GR32_RangeBars.h"
#include "ImgList.h"
#include "VirtualTrees.h"
#include "XPQuomar.h"
#include "vrelPanel.h"

// Posted to the frame's window: WParam the node, LParam the column; the tree then
// starts editing that cell.
constexpr UINT WM_VSTEDITCELL = 0x70A;
// Sent to vstMain's window: WParam the horizontal content position to show; the
// trees and bars follow and the focused cell is edited.
constexpr UINT WM_VSTSCROLLEDIT = 0x70B;

class TVSTFrame : public TFrame {
public:
    explicit TVSTFrame(TComponent* AOwner);
    void BeforeDestruction() override;

    TVrelPanel* VrelPanel4 = nullptr;
    TRangeBar* RangeBar2 = nullptr;
    TVrelPanel* VrelPanel1 = nullptr;
    TVirtualStringTree* vstMain = nullptr;
    TVirtualStringTree* vstFooter = nullptr;
    TXPQuomarCheckBox* chkSelectAll = nullptr;
    TVrelPanel* VBarPanel = nullptr;
    TRangeBar* RangeBar1 = nullptr;
    TImageList* ilTreeImages = nullptr;

    bool Syncing = false;   // a range bar's change is moving the trees
    bool Wheeling = false;  // a wheel handler is moving the range bars
    int ContentWidth = 0;
    int ContentHeight = 0;
    TWndMethod OldMainWndProc;

    // Called once when the frame goes, before its controls do (also when its panel
    // frees it): the grid viewer forgets it then.
    TNotifyEvent OnFrameDestroy;

    void RecalcLayout();
    void UpdateHorzBar();
    void UpdateVertBar();
    // Rows under Node (nil: the root) that an expanded tree shows.
    int CountVisibleRows(PVirtualNode Node);
    void ShowSelectAll(bool Visible, TColor Color);
    void ClearGrid();
    // Posts WM_VSTEDITCELL for the node, remembering the load it belongs to.
    void PostEditCell(PVirtualNode Node, TColumnIndex Column);
    // Rows of vstMain that were emptied since (ClearGrid counts them).
    Cardinal GetLoadCount() const { return FLoadCount; }
    // Holds a reference until the queue comes back to the frame: a cell box whose
    // own handler ran (and may have pumped messages) goes only after that handler
    // and the message that called it are done.
    void KeepUntilIdle(IntfPtr<IInterface> Obj);

    // Handlers bound by name.
    void FrameResize(TObject* Sender);
    void RangeBar1Change(TObject* Sender);
    void RangeBar2Change(TObject* Sender);
    void vstMainCollapsed(TBaseVirtualTree* Sender, PVirtualNode Node);
    void vstMainExpanded(TBaseVirtualTree* Sender, PVirtualNode Node);
    void vstMainColumnResize(TVTHeader* Sender, TColumnIndex Column);
    void vstMainMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
    void vstMainScroll(TBaseVirtualTree* Sender, int DeltaX, int DeltaY);
    void vstFooterMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
    void vstFooterScroll(TBaseVirtualTree* Sender, int DeltaX, int DeltaY);
    void chkSelectAllClick(TObject* Sender);

    void WndProc(TMessage& Message) override;

protected:
    void WMVSTEditCell(TMessage& Message);
    void MainTreeWndProc(TMessage& Message);

private:
    void BuildControls();
    void SetEdges();
    bool IsRow(PVirtualNode Node);

    struct TPendingEdit {
        PVirtualNode Node;
        Cardinal LoadCount;
    };
    std::vector<TPendingEdit> FPendingEdits;
    std::vector<IntfPtr<IInterface>> FKept;
    Cardinal FLoadCount = 0;
    bool FDestroying = false;
};
