// Mouse, keyboard, wheel and in-place editing of the tree.
#include <algorithm>

#include "FormsImpl.h"
#include "VirtualTrees.h"

namespace {
constexpr UINT_PTR EditTimer = 1;
constexpr int ResizeGrip = 3;  // pixels either side of a column's right edge
constexpr int WheelScrollLines = 3;
// A press at X 100 stays a click up to 104 and becomes a column drag at 105 or 95, because the
// comparison in MouseMove includes the threshold itself.
constexpr int HeaderDragThreshold = 5;  // pixels a press moves before it drags the column

}  // namespace

// ---------------------------------------------------------------------------
// Messages

void TBaseVirtualTree::WndProc(TMessage& Message) {
    // Cases that return have dealt with the message completely; those that break still pass
    // through the base handler at the end.
    switch (Message.Msg) {
        case WM_VTRELEASEEDITLINK: {
            // Editors let go while their own handlers ran end here, outside them.
            std::vector<IntfPtr<IVTEditLink>> links;
            // The list is moved to a local first, so a release that happens while an editor is
            // being destroyed appends to an empty member and not to the vector being cleared.
            // Several links may go with one message; later messages then find nothing to do.
            links.swap(FReleasedLinks);
            links.clear();
            Message.Result = 0;
            return;
        }
        case WM_TIMER:
            // A window timer repeats until it is killed, so killing it on the first tick makes the
            // edit delay a one-shot.
            if (Message.WParam == EditTimer) {
                ::KillTimer(FHandle, EditTimer);
                FEditTimerSet = false;
                // The focus may have gone or another edit may have begun since the click, so both
                // are checked again at the tick.
                if (FFocusedNode && !FEditing) EditNode(FFocusedNode, FFocusedColumn);
                Message.Result = 0;
                return;
            }
            break;
        case WM_MOUSEWHEEL: {
            bool handled = false;
            // The high word is signed. Without the 16-bit cast a backward notch, 0xFF88, would
            // read as 65416 and not as -120.
            int delta = static_cast<int16_t>(HIWORD(Message.WParam));
            TShiftState shift = MouseShiftState(LOWORD(Message.WParam));
            // Unlike the other mouse messages handled here, the wheel message carries screen
            // coordinates, and the handler receives them unconverted.
            TPoint pos = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
            OnMouseWheel(this, shift, delta, pos, handled);
            if (!handled) {
                // Multiplying before dividing keeps fine wheel steps: with a node height of 18, a
                // full notch of 120 gives 54 pixels and a delta of 30 still gives 13. Offsets are
                // zero at the start and negative further on, hence the upper clamp of 0; the
                // 64-bit sum keeps the narrowing cast in range.
                int64_t step = static_cast<int64_t>(delta) * WheelScrollLines * FDefaultNodeHeight / WHEEL_DELTA;
                if (shift.Contains(ssShift))
                    SetOffsetX(static_cast<int>(std::clamp<int64_t>(FOffsetX + step, INT32_MIN, 0)));
                else
                    SetOffsetY(static_cast<int>(std::clamp<int64_t>(FOffsetY + step, INT32_MIN, 0)));
            }
            Message.Result = 1;
            return;
        }
        case WM_SETCURSOR:
            if (LOWORD(static_cast<uintptr_t>(Message.LParam)) == HTCLIENT && SetHeaderCursor()) {
                Message.Result = 1;
                return;
            }
            break;
        case CM_WANTSPECIALKEY: {
            Word key = static_cast<Word>(Message.WParam);
            // The four arrow keys have consecutive codes, so one range test claims them all for
            // the tree before dialog navigation can take them.
            if (key >= VK_LEFT && key <= VK_DOWN) {
                Message.Result = 1;
                return;
            }
            break;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Selection colours follow the focus.
            TCustomControl::WndProc(Message);
            Invalidate();
            return;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
            // Stored before the base handler runs, because DblClick gets no coordinates and reads
            // this field.
            FLastMouse = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            // The tree acts before the click and mouse-up events, as the original does.
            FLastMouse = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
            HandleMouseUp(Message.Msg == WM_LBUTTONUP ? mbLeft : mbRight, MouseShiftState(Message.WParam), FLastMouse.x,
                          FLastMouse.y);
            TCustomControl::WndProc(Message);
            // The tracking state must outlive the base handler: MouseUp reads FTrack and Click
            // reads FSuppressClick. Clearing them earlier would let a header or scroll bar press
            // come out as ordinary tree events.
            FTrack = TTrack::None;
            FTrackColumn = NoColumn;
            FSuppressClick = false;
            FBarGrab = -1;
            return;
        }
    }
    TCustomControl::WndProc(Message);
}

bool TBaseVirtualTree::SetHeaderCursor() {
    POINT p;
    ::GetCursorPos(&p);
    TPoint cp = ScreenToClient(p);
    // A running resize keeps the split cursor even when the pointer has left the grip or the
    // header, which happens whenever the column edge lags behind the mouse.
    bool onGrip = FTrack == TTrack::HeaderResize ||
                  (cp.y >= 0 && cp.y < RowsTop() && cp.x < GetVisibleClientWidth() && FHeader->GetOptions().Contains(hoColumnResize) &&
                   HeaderResizeColumnAt(cp.x) >= 0);
    if (!onGrip) return false;
    if (TScreenBase* scr = VclScreen()) ::SetCursor(scr->GetCursors(crHSplit));
    return true;
}

// ---------------------------------------------------------------------------
// Mouse

TColumnIndex TBaseVirtualTree::HeaderResizeColumnAt(int X) const {
    TVirtualTreeColumns* cols = FHeader->GetColumns();
    TColumnIndex found = NoColumn;
    // In display order: where two grips overlap the rightmost column wins.
    for (int p = 0; p < cols->GetCount(); ++p) {
        TColumnIndex i = cols->ColumnAtPosition(p);
        TVirtualTreeColumn* c = cols->GetItem(i);
        TVTColumnOptions o = c->GetOptions();
        // Hidden and fixed-width columns offer no grip, so a neighbour's grip at the same spot
        // stays reachable.
        if (!o.Contains(coVisible) || !o.Contains(coResizable)) continue;
        int right = c->GetLeft() + c->GetWidth();
        // Both ends count: a right edge at 100 is gripped from 97 to 103. The loop goes on after a
        // match, so if a column has shrunk to zero width, it wins over its left neighbour and can
        // be pulled open again.
        if (X >= right - ResizeGrip && X <= right + ResizeGrip) found = i;
    }
    return found;
}

void TBaseVirtualTree::HeaderMouseDown(TMouseButton Button, TShiftState, int X, int, bool) {
    // The grip is tested before the column press, since the grip area lies over the columns and
    // would otherwise start a click or a drag.
    if (Button == mbLeft && FHeader->GetOptions().Contains(hoColumnResize)) {
        TColumnIndex col = HeaderResizeColumnAt(X);
        if (col >= 0) {
            FTrack = TTrack::HeaderResize;
            FTrackColumn = col;
            FTrackStartX = X;
            // MouseMove computes each new width from this starting value and not from the current
            // one.
            FTrackStartWidth = FHeader->GetColumns()->GetItem(col)->GetWidth();
            return;
        }
    }
    FTrack = TTrack::Header;
    // This may be NoColumn for a press beyond the last column; a release at a similar place still
    // counts as a header click, with NoColumn as its column.
    FTrackColumn = FHeader->GetColumns()->ColumnFromPosition(Point(X, 0));
    FTrackStartX = X;
}

TColumnIndex TBaseVirtualTree::HeaderDropTarget(int X, bool& After) const {
    TVirtualTreeColumns* cols = FHeader->GetColumns();
    After = false;
    TColumnIndex col = cols->ColumnFromPosition(Point(X, 0));
    if (col == NoColumn) {
        // Beyond the ends: before the first or after the last visible column.
        TColumnIndex first = cols->GetFirstVisibleColumn(), last = first;
        for (TColumnIndex c = first; c >= 0; c = cols->GetNextVisibleColumn(c)) last = c;
        // With no visible column there is nothing to drop beside, and callers treat the negative
        // result as no target.
        if (first < 0) return NoColumn;
        int l, r;
        cols->GetColumnBounds(first, l, r);
        if (X < l) return first;
        After = true;
        return last;
    }
    int l, r;
    cols->GetColumnBounds(col, l, r);
    // The middle of the column decides the side: for bounds 100 to 160, X 129 drops before the
    // column and X 130 after it.
    After = X >= (l + r) / 2;
    return col;
}

void TBaseVirtualTree::SetHeaderDropMark(TColumnIndex Column, bool After) {
    // Mouse moves call this constantly during a drag; leaving early while the mark is unchanged
    // spares the header a repaint for each of them.
    if (Column == FDropColumn && After == FDropAfter) return;
    FDropColumn = Column;
    FDropAfter = After;
    FHeader->Invalidate();
}

void TBaseVirtualTree::HeaderDblClick(int X) {
    if (!FHeader->GetOptions().Contains(hoDblClickResize)) return;
    TColumnIndex col = HeaderResizeColumnAt(X);
    if (col < 0) return;
    // No resize may remain in progress here, or the next mouse move would overwrite the fitted
    // width.
    FTrack = TTrack::None;
    FHeader->GetColumns()->GetItem(col)->SetWidth(GetMaxColumnWidth(col));
}

void TBaseVirtualTree::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    bool dbl = Shift.Contains(ssDouble);
    // The bars act as the original's non-client ones: no focus, no mouse events, and
    // a double click is just another click.
    if (Button == mbLeft ? BarMouseDown(X, Y) : OnBars(X, Y)) {
        // BarMouseDown handles the left button itself. Other buttons only get this state, which
        // makes MouseUp withhold the matching event.
        if (Button != mbLeft) FTrack = TTrack::ScrollBar;
        FSuppressClick = true;
        return;
    }
    if (!dbl && CanFocus() && !Focused()) SetFocus();
    if (Y < RowsTop()) {
        // The header is not part of the rows: no mouse-down or click event.
        FSuppressClick = true;
        // A double click is dealt with in DblClick. Starting a header press here as well would
        // make its release raise another header click.
        if (!dbl) HeaderMouseDown(Button, Shift, X, Y, false);
        return;
    }
    FSuppressClick = false;
    // The mouse-down event comes first, so its handler still sees the focus and selection as they
    // were before the press.
    TCustomControl::MouseDown(Button, Shift, X, Y);
    HandleNodeMouseDown(Button, Shift, X, Y);
}

void TBaseVirtualTree::HandleNodeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TVTSelectionOptions so = FOptions->GetSelectionOptions();
    // These checks precede everything else, so a button that may not select also leaves a pending
    // or running edit alone.
    if (Button == mbRight && !so.Contains(toRightClickSelect)) return;
    if (Button == mbMiddle && !so.Contains(toMiddleClickSelect)) return;
    if (FEditTimerSet) {
        ::KillTimer(FHandle, EditTimer);
        FEditTimerSet = false;
    }
    if (FEditing) EndEditNode();
    THitInfo hit;
    GetHitTestInfoAt(X, Y, true, hit);
    PVirtualNode node = hit.HitNode;
    bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
    if (!node) {
        // A press on empty space clears the selection, but holding Ctrl protects it from a missed
        // click.
        if (!ctrl) ClearSelection();
        return;
    }
    if (Button == mbLeft && hit.HitPositions.Contains(hiOnItemCheckbox)) {
        // The box is not toggled yet: HandleMouseUp does so only if the button is released on the
        // same node's box. Focus and selection stay untouched.
        FTrack = TTrack::Check;
        FCheckNode = node;
        return;
    }
    TColumnIndex column = hit.HitColumn;
    // The clicked column takes the focus only under toExtendedFocus; otherwise, or when no column
    // was hit, the main column does.
    TColumnIndex newColumn = so.Contains(toExtendedFocus) && column >= 0 ? column : FHeader->GetMainColumn();
    bool multi = so.Contains(toMultiSelect);
    // A second click on the focused cell starts editing after the edit delay.
    if (Button == mbLeft && !Shift.Contains(ssDouble) && !ctrl && !shift && node == FFocusedNode &&
        newColumn == FFocusedColumn && FOptions->GetMiscOptions().Contains(toEditable) &&
        !FOptions->GetMiscOptions().Contains(toReadOnly) && HandleAllocated()) {
        ::SetTimer(FHandle, EditTimer, std::max<Cardinal>(1, FEditDelay), nullptr);
        FEditTimerSet = true;
    }
    // The focus may move only after the edit test above, which compares with the old focus. Moved
    // earlier, the very first click on a cell would already start the edit timer.
    SetFocusedNode(node);
    SetFocusedColumn(newColumn);
    bool changed = false;
    if (multi && ctrl && Button == mbLeft) {
        if (node->States.Contains(vsSelected))
            RemoveFromSelection(node);
        else
            AddToSelection(node);
        FRangeAnchor = node;
        changed = true;
    } else if (multi && shift) {
        // Ctrl with the left button was taken by the branch above, so Ctrl here means another
        // button, and the range is added to the existing selection instead of replacing it.
        if (!ctrl) changed = ClearSelectionSilently();
        // Counted after any clearing, so adding a range that was already wholly selected leaves
        // the count equal and reports no change.
        Cardinal before = FSelectionCount;
        // The anchor is not moved, so successive Shift presses pivot on it: with the anchor at row
        // 2, a press on row 5 selects 2 to 5 and a following one on row 1 selects 1 to 2.
        SelectRange(FRangeAnchor ? FRangeAnchor : node, node);
        changed = changed || FSelectionCount != before;
    } else if (!(Button == mbRight && node->States.Contains(vsSelected))) {
        // A right press on a selected node never gets here, which keeps a multiple selection and
        // its anchor intact. A node that is already the sole selection is left alone, so no change
        // is reported.
        if (!(node->States.Contains(vsSelected) && FSelectionCount == 1)) {
            ClearSelectionSilently();
            AddToSelection(node);
            changed = true;
        }
        FRangeAnchor = node;
    }
    if (changed) DoChange(node);
}

void TBaseVirtualTree::HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    switch (FTrack) {
        case TTrack::Check: {
            PVirtualNode node = FCheckNode;
            // Cleared before the hit test and the toggle, so no node pointer is kept beyond the
            // press.
            FCheckNode = nullptr;
            THitInfo hit;
            GetHitTestInfoAt(X, Y, true, hit);
            if (node && hit.HitNode == node && hit.HitPositions.Contains(hiOnItemCheckbox)) ToggleCheck(node);
            break;
        }
        case TTrack::Header: {
            FSuppressClick = true;
            // A release off the header yields InvalidColumn and not NoColumn, so it cannot match a
            // press that began beyond the last column.
            TColumnIndex col = Y >= 0 && Y < RowsTop() ? FHeader->GetColumns()->ColumnFromPosition(Point(X, 0)) : InvalidColumn;
            if (col != FTrackColumn) break;
            if (col >= 0) {
                TVTColumnOptions o = FHeader->GetColumns()->GetItem(col)->GetOptions();
                if (!o.Contains(coAllowClick) || !o.Contains(coEnabled)) break;
            }
            OnHeaderClick(FHeader, col, Button, Shift, X, Y);
            break;
        }
        // The moves have already applied the width, so only the click has to be held back.
        case TTrack::HeaderResize: FSuppressClick = true; break;
        case TTrack::HeaderDrag: {
            FSuppressClick = true;
            // The mark is removed before any of the early exits below, so it disappears however
            // the drag ends.
            SetHeaderDropMark(NoColumn, false);
            // Released off the header: the drag is given up.
            if (Y < 0 || Y >= RowsTop()) break;
            TVirtualTreeColumns* cols = FHeader->GetColumns();
            if (!cols->IsValidColumn(FTrackColumn)) break;
            bool after = false;
            TColumnIndex target = HeaderDropTarget(X, after);
            if (target < 0 || target == FTrackColumn) break;
            TVirtualTreeColumn* dragged = cols->GetItem(FTrackColumn);
            TColumnIndex from = dragged->GetPosition(), at = cols->GetItem(target)->GetPosition();
            // The dragged column leaves its place first: a target to its right moves left by one.
            TColumnIndex to = at + (after ? 1 : 0) - (from < at ? 1 : 0);
            // With columns A, B, C, D at positions 0 to 3, dropping A after C gives 2 + 1 - 1 = 2,
            // and D before B gives 1. Dropping A before B gives 1 + 0 - 1 = 0, its own place, so
            // nothing moves and no event is raised.
            if (to == from) break;
            dragged->SetPosition(to);
            // The handler gets the old position; the new one can be read from the column, whose
            // index is used unchanged.
            OnHeaderDragged(FHeader, FTrackColumn, from);
            break;
        }
        default: break;
    }
}

void TBaseVirtualTree::MouseMove(TShiftState Shift, int X, int Y) {
    if (FTrack == TTrack::ScrollBar) {
        BarMouseMove(X, Y);
        return;
    }
    // Only idle moves are dropped over the bars; with another press in progress they carry on
    // below, so a header drag or resize does not stall there.
    if (FTrack == TTrack::None && OnBars(X, Y)) return;
    if (FTrack == TTrack::HeaderResize) {
        TVirtualTreeColumns* cols = FHeader->GetColumns();
        // Working from the press avoids accumulated error: pressed at 200 with width 80, X 230
        // gives 110, and returning to 200 gives 80 again.
        if (cols->IsValidColumn(FTrackColumn)) cols->GetItem(FTrackColumn)->SetWidth(FTrackStartWidth + X - FTrackStartX);
        return;
    }
    // Once the threshold is passed the press remains a drag, even if the pointer returns to where
    // it started, so it can no longer end as a header click.
    if (FTrack == TTrack::Header && std::abs(X - FTrackStartX) >= HeaderDragThreshold &&
        FHeader->GetOptions().Contains(hoDrag) && FHeader->GetColumns()->IsValidColumn(FTrackColumn) &&
        FHeader->GetColumns()->GetItem(FTrackColumn)->GetOptions().Contains(coDraggable))
        FTrack = TTrack::HeaderDrag;
    if (FTrack == TTrack::HeaderDrag) {
        bool after = false;
        TColumnIndex target = Y >= 0 && Y < RowsTop() ? HeaderDropTarget(X, after) : NoColumn;
        // No mark is shown over the dragged column itself, matching HandleMouseUp, which ignores a
        // drop there.
        SetHeaderDropMark(target == FTrackColumn ? NoColumn : target, after);
    }
    // A press begun in the header keeps sending header moves after the pointer leaves it; without
    // a press, the position alone decides.
    if (FTrack == TTrack::Header || FTrack == TTrack::HeaderDrag || (FTrack == TTrack::None && Y >= 0 && Y < RowsTop())) {
        OnHeaderMouseMove(FHeader, Shift, X, Y);
        return;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TBaseVirtualTree::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // These presses raised no mouse-down event, so their mouse-up is withheld too.
    if (FTrack == TTrack::Header || FTrack == TTrack::HeaderResize || FTrack == TTrack::HeaderDrag ||
        FTrack == TTrack::ScrollBar)
        return;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TBaseVirtualTree::Click() {
    if (FSuppressClick) return;
    TCustomControl::Click();
}

void TBaseVirtualTree::DblClick() {
    // The mouse-down of the double click does the bar's work.
    if (OnBars(FLastMouse.x, FLastMouse.y)) {
        FSuppressClick = true;
        return;
    }
    if (FLastMouse.y >= 0 && FLastMouse.y < RowsTop()) {
        FSuppressClick = true;
        HeaderDblClick(FLastMouse.x);
        return;
    }
    // A timer left over from the first click would open the editor on top of the double click's
    // own action.
    if (FEditTimerSet) {
        ::KillTimer(FHandle, EditTimer);
        FEditTimerSet = false;
    }
    TCustomControl::DblClick();
    if (FOptions->GetMiscOptions().Contains(toToggleOnDblClick)) {
        // The node is looked up after the event, since its handler may have deleted or moved
        // nodes.
        PVirtualNode node = GetNodeAt(FLastMouse.x, FLastMouse.y);
        if (node && GetHasChildren(node)) SetExpanded(node, !GetExpanded(node));
    }
}

// ---------------------------------------------------------------------------
// Keys

void TBaseVirtualTree::MoveFocus(PVirtualNode Node, TShiftState Shift) {
    if (!Node) return;
    TVTSelectionOptions so = FOptions->GetSelectionOptions();
    bool multi = so.Contains(toMultiSelect);
    // The anchor is chosen before the focus moves. With none set and the focus on row 4,
    // Shift+Down then selects rows 4 to 5 and not row 5 alone.
    PVirtualNode anchor = FRangeAnchor ? FRangeAnchor : (FFocusedNode ? FFocusedNode : Node);
    SetFocusedNode(Node);
    if (FFocusedColumn == NoColumn) SetFocusedColumn(FHeader->GetMainColumn());
    bool changed = false;
    if (multi && Shift.Contains(ssShift)) {
        changed = ClearSelectionSilently();
        SelectRange(anchor, Node);
        // Storing the anchor lets the range shrink again: from row 3, Shift+Down twice selects 3
        // to 5, and Shift+Up then leaves 3 to 4.
        FRangeAnchor = anchor;
        changed = true;
    } else if (multi && Shift.Contains(ssCtrl)) {
        // Ctrl moves the focus only.
    } else {
        if (!(Node->States.Contains(vsSelected) && FSelectionCount == 1)) {
            ClearSelectionSilently();
            AddToSelection(Node);
            changed = true;
        }
        FRangeAnchor = Node;
    }
    ScrollIntoView(Node, false);
    if (changed) DoChange(Node);
}

void TBaseVirtualTree::KeyDown(Word& Key, TShiftState Shift) {
    // The base goes first so that a key handler can consume the key by setting it to zero.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    // Other members of the shift set, such as pressed mouse buttons, are masked out; they would
    // spoil the exact comparisons below.
    TShiftState keys = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
    // At least one row, so paging still moves in a very low window. A row area of 200 with node
    // height 18 gives 11.
    int page = std::max(1, RowsHeight() / static_cast<int>(FDefaultNodeHeight));
    PVirtualNode target = nullptr;
    bool move = true;
    int row = FFocusedNode ? RowOf(FFocusedNode) : -1;
    int last = static_cast<int>(FChildren.size()) - 1;
    switch (Key) {
        case VK_UP: target = row < 0 ? GetFirst() : NodeAtRow(std::max(0, row - 1)); break;
        case VK_DOWN: target = row < 0 ? GetFirst() : NodeAtRow(std::min(last, row + 1)); break;
        case VK_PRIOR: target = NodeAtRow(std::max(0, row - page)); break;
        // Without a focused row, -1 counts as row 0. With 30 rows and a page of 11, row 25 goes to
        // 29, the last, instead of 36.
        case VK_NEXT: target = NodeAtRow(std::min(last, std::max(0, row) + page)); break;
        case VK_HOME: target = GetFirst(); break;
        case VK_END: target = GetLast(); break;
        default: move = false; break;
    }
    if (move) {
        if (target) MoveFocus(target, keys);
        // Navigation keys are consumed even when there is no node to go to.
        Key = 0;
        return;
    }
    switch (Key) {
        case VK_SPACE:
            if (FFocusedNode && ShowsCheck(FFocusedNode) && keys.Empty()) {
                ToggleCheck(FFocusedNode);
                Key = 0;
            }
            break;
        case VK_F2:
            if (FFocusedNode && keys.Empty()) {
                EditNode(FFocusedNode, FFocusedColumn);
                Key = 0;
            }
            break;
        case 'A':
            // The comparison is exact, so Ctrl+Shift+A or Ctrl+Alt+A is not taken for select all.
            if (keys == TShiftState(ssCtrl) && FOptions->GetSelectionOptions().Contains(toMultiSelect)) {
                SelectAll(false);
                Key = 0;
            }
            break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Editing

bool TBaseVirtualTree::EditNode(PVirtualNode Node, TColumnIndex Column) {
    // A running edit is left as it is, and the answer is true whichever cell was asked for.
    if (FEditing) return true;
    TVTMiscOptions mo = FOptions->GetMiscOptions();
    if (!Node || Node == &FRoot || RowOf(Node) < 0) return false;
    if (!mo.Contains(toEditable) || mo.Contains(toReadOnly) || !GetEnabled()) return false;
    // An edit started by key or by code overtakes a pending click; left running, the timer could
    // reopen the editor after a quick finish.
    if (FEditTimerSet && HandleAllocated()) {
        ::KillTimer(FHandle, EditTimer);
        FEditTimerSet = false;
    }
    SetFocusedNode(Node);
    if (Column == NoColumn || FHeader->GetColumns()->IsValidColumn(Column)) FFocusedColumn = Column;
    FEditNode = Node;
    FEditColumn = Column;
    DoEdit();
    // Not simply true: there may be no editor, or it may have refused or already ended the edit
    // while starting.
    return FEditing;
}

void TBaseVirtualTree::DoEdit() {
    ValidateNode(FEditNode);
    // This reference keeps the editor alive through the calls below, even if the edit is stopped
    // meanwhile and FEditLink emptied.
    IntfPtr<IVTEditLink> link;
    OnCreateEditor(this, FEditNode, FEditColumn, link);
    if (!link) return;
    // Scrolling comes before UpdateEditBounds, which would otherwise place the editor at the
    // cell's old position.
    if (!FOptions->GetAutoOptions().Contains(toDisableAutoscrollOnEdit)) ScrollIntoView(FEditNode, false);
    // Link and flag are set before PrepareEdit, because EndEditNode and CancelEditNode do nothing
    // while FEditing is false.
    FEditLink = link;
    FEditing = true;
    if (!link->PrepareEdit(this, FEditNode, FEditColumn)) {
        StopEdit(true);
        return;
    }
    // Preparing may have ended the edit already.
    if (!FEditing || FEditLink != link) return;
    UpdateEditBounds();
    link->BeginEdit();
}

void TBaseVirtualTree::UpdateEditBounds() {
    if (!FEditing || !FEditLink || !FEditNode) return;
    TRect r = CellRect(FEditNode, FEditColumn);
    // The left edge moves in to the text but never past the right one: a cell from 100 to 106 with
    // margins of 8 together gets left 106, an empty width and not a negative one.
    r.left = std::min<LONG>(r.right, r.left + FMargin + FTextMargin);
    FEditLink->SetBounds(r);
}

void TBaseVirtualTree::ReleaseEditLinkLater(IntfPtr<IVTEditLink> Link) {
    if (!Link) return;
    FReleasedLinks.push_back(std::move(Link));
    // The message is posted, not sent, so editor code still on the call stack can return before
    // its reference is dropped. Without a window handle the link waits in the list for a later
    // message.
    if (HandleAllocated()) ::PostMessage(FHandle, WM_VTRELEASEEDITLINK, 0, 0);
}

void TBaseVirtualTree::StopEdit(bool Cancel) {
    (void)Cancel;
    FEditing = false;
    FEditNode = nullptr;
    ReleaseEditLinkLater(std::move(FEditLink));
    // Callers compare this field with their own link, so it is emptied explicitly and does not
    // depend on what the move leaves behind.
    FEditLink = nullptr;
    Invalidate();
}

bool TBaseVirtualTree::EndEditNode() {
    // The second test stops recursion: an editor that calls back from its own EndEdit or
    // CancelEdit, for instance on losing focus, gets true at once.
    if (!FEditing || FStoppingEdit) return true;
    FStoppingEdit = true;
    IntfPtr<IVTEditLink> link = FEditLink;  // keeps the editor whole while it answers
    bool ok = false;
    try {
        ok = link->EndEdit();
    } catch (...) {
        // The flag must be reset before rethrowing, or every later attempt to end or cancel would
        // return without acting. The edit itself stays open.
        FStoppingEdit = false;
        throw;
    }
    FStoppingEdit = false;
    // The editor may refuse, for example over its input; the edit then continues and the caller
    // learns of it through false.
    if (!ok) return false;
    // The edit is stopped only if it is still the one that was asked to end, since the editor's
    // code may have changed it in the meantime.
    if (FEditing && FEditLink == link) StopEdit(false);
    // The local reference may be the last one, so it is handed on too; dropping it here could
    // destroy an editor whose own handler made this call.
    ReleaseEditLinkLater(std::move(link));
    return true;
}

bool TBaseVirtualTree::CancelEditNode() {
    if (!FEditing || FStoppingEdit) return true;
    FStoppingEdit = true;
    IntfPtr<IVTEditLink> link = FEditLink;
    try {
        link->CancelEdit();
    } catch (...) {
        FStoppingEdit = false;
        // Unlike a failed EndEdit, a failed cancel still closes the edit, so an exception cannot
        // leave the tree stuck in editing.
        StopEdit(true);
        ReleaseEditLinkLater(std::move(link));
        throw;
    }
    FStoppingEdit = false;
    if (FEditing && FEditLink == link) StopEdit(true);
    ReleaseEditLinkLater(std::move(link));
    return true;
}
