/*
 * Keeps a tree of controls in step with the windows of Win32 and turns window messages into
 * virtual handlers and events. A message enters at InitWndProc or Perform, runs through the
 * control's WindowProc closure to WndProc and Dispatch, and ends in a handler or in
 * DefaultHandler. A control without a window of its own lives on its parent's window: the parent
 * forwards mouse messages to it, and it invalidates and draws through the parent's handle. The
 * handle map, the capture control and the control under creation are shared by the whole module
 * without locks, so this code belongs to one thread. Changes of bounds, visibility or parent end
 * in AlignControl, where a level counter stops layout from re-entering itself. Teardown must
 * happen in BeforeDestruction, while virtual calls and dynamic_cast still see the full object.
 */
#include "Controls.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "FormsImpl.h"
#include "Owned.h"

namespace {

// The control that gets the mouse while captured. It may have no window; Win32 then sees its
// parent's window as the holder, so this pointer and ::GetCapture are compared before use.
TControl* GCaptureControl = nullptr;
// Set just around window creation in CreateWnd. The first message for the new window takes it and
// learns from it which object the unknown handle belongs to.
TWinControl* GCreationControl = nullptr;
// Maps live window handles to their controls. The local static is built at first use, so it works
// no matter in which order other static objects are constructed.
std::unordered_map<HWND, TWinControl*>& ControlMap() {
    static std::unordered_map<HWND, TWinControl*> map;
    return map;
}

// Right and bottom edges are outside: a rectangle 0,0,10,10 holds the point 9,9 but not 10,10.
bool PtInRect(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

// Packs two coordinates as signed 16-bit halves, so negative positions survive the trip through a
// message: -1,-1 becomes 0xFFFFFFFF.
LPARAM PointToLParam(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x)), static_cast<WORD>(static_cast<int16_t>(y)));
}

// The anchors that go with an alignment. SetAlign installs them, and AlignControls compares
// against them to see whether a control has anchors of its own choosing. alNone and alCustom share
// the plain left and top pair.
TAnchors AnchorAlign(TAlign a) {
    switch (a) {
        case alTop: return TAnchors{akLeft, akTop, akRight};
        case alBottom: return TAnchors{akLeft, akRight, akBottom};
        case alLeft: return TAnchors{akLeft, akTop, akBottom};
        case alRight: return TAnchors{akRight, akTop, akBottom};
        case alClient: return TAnchors{akLeft, akTop, akRight, akBottom};
        default: return TAnchors{akLeft, akTop};
    }
}

}  // namespace

// The key flags of a mouse message cover shift, control and the buttons but not Alt, so Alt is
// read from the keyboard state; a negative GetKeyState result means the key is down.
TShiftState MouseShiftState(WPARAM Keys) {
    TShiftState s;
    if (Keys & MK_SHIFT) s.Include(ssShift);
    if (Keys & MK_CONTROL) s.Include(ssCtrl);
    if (Keys & MK_LBUTTON) s.Include(ssLeft);
    if (Keys & MK_RBUTTON) s.Include(ssRight);
    if (Keys & MK_MBUTTON) s.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    // Bit 29 of the key data is the context code, which Windows sets while Alt is held.
    if (KeyData & 0x20000000) s.Include(ssAlt);
    return s;
}

// ---------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::SetMinWidth(int Value) {
    if (Value == FMinWidth) return;
    FMinWidth = Value;
    // The limit set last wins and pushes the other one along, so minimum never exceeds a maximum
    // in force. With a maximum of 100, setting the minimum to 120 raises the maximum to 120. A
    // maximum of 0 means no limit and stays 0.
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
    Change();
}
void TSizeConstraints::SetMinHeight(int Value) {
    if (Value == FMinHeight) return;
    FMinHeight = Value;
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
    Change();
}
void TSizeConstraints::SetMaxWidth(int Value) {
    if (Value == FMaxWidth) return;
    FMaxWidth = Value;
    // The mirror case: with a minimum of 120, setting the maximum to 100 lowers the minimum to
    // 100. Setting the maximum to 0 lifts the limit and leaves the minimum alone.
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMinWidth = FMaxWidth;
    Change();
}
void TSizeConstraints::SetMaxHeight(int Value) {
    if (Value == FMaxHeight) return;
    FMaxHeight = Value;
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMinHeight = FMaxHeight;
    Change();
}
// Copies the fields directly and reports one change at the end. The setters would push limits
// against the old values halfway through and resize the control up to four times.
void TSizeConstraints::AssignTo(TPersistent* Dest) {
    if (auto* d = dynamic_cast<TSizeConstraints*>(Dest)) {
        d->FMinWidth = FMinWidth;
        d->FMinHeight = FMinHeight;
        d->FMaxWidth = FMaxWidth;
        d->FMaxHeight = FMaxHeight;
        d->Change();
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TSizeConstraints::Change() {
    // Setting the present bounds again runs them through DoConstrainedResize, which clamps a
    // control that breaks the new limits. When the size already fits, SetBounds returns without
    // effect.
    if (FControl) FControl->SetBounds(FControl->GetLeft(), FControl->GetTop(), FControl->GetWidth(), FControl->GetHeight());
    OnChange(this);
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // Messages go through this closure rather than straight to WndProc, so replacing WindowProc
    // lets other code see them first.
    WindowProc = TWndMethod(this, &TControl::WndProc);
    FConstraints = new TSizeConstraints(this);
    FFont = new TFont();
    // Attached after the font exists. From here on a change to the font lands in FontChanged,
    // which also drops the parent font setting.
    FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
    // Just forgets the pointer, so no later mouse message is forwarded to a dead object. Giving
    // the capture back to the system is done in BeforeDestruction.
    if (GCaptureControl == this) GCaptureControl = nullptr;
    // Deleted without Free: leave the parent's lists all the same (the dynamic type
    // is gone, so by address).
    if (FParent) {
        auto drop = [this](auto& v) { v.erase(std::remove(v.begin(), v.end(), this), v.end()); };
        drop(FParent->FControls);
        drop(FParent->FWinControls);
        drop(FParent->FTabList);
        FParent = nullptr;
    }
    delete FFont;
    delete FConstraints;
}

// Runs while the object is whole. The parent is left last, after the component's own teardown, and
// RemoveControl still needs the dynamic type to tell a windowed child from a windowless one.
void TControl::BeforeDestruction() {
    if (GCaptureControl == this) SetCaptureControl(nullptr);
    if (TApplicationBase* app = VclApplication()) app->ControlDestroyed(this);
    TComponent::BeforeDestruction();
    if (FParent) FParent->RemoveControl(this);
}

// Delivers a message synchronously, without the message queue and also to controls that have no
// window. Result starts at 0, so a message that nothing answers reads as 0; callers such as the
// hit test rely on that.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    WindowProc(m);
    return m.Result;
}

// Leaves the old parent completely before joining the new one; a null parent just detaches.
// FParent itself is written by InsertControl and RemoveControl.
void TControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) {
        AParent->InsertControl(this);
        // The anchor distances were measured against the former parent's client area and have to
        // be taken again here.
        UpdateAnchorRules();
    }
}

void TControl::WndProc(TMessage& Message) {
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        if (!FControlStyle.Contains(csDoubleClicks)) {
            switch (Message.Msg) {
                case WM_LBUTTONDBLCLK:
                case WM_RBUTTONDBLCLK:
                // For each of the three buttons the double-click code lies 2 above the button-down
                // code, so one difference serves them all: 0x206 for the right button becomes
                // 0x204. The control then sees two ordinary presses.
                case WM_MBUTTONDBLCLK: Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN; break;
            }
        }
        switch (Message.Msg) {
            case WM_MOUSEMOVE:
                if (TApplicationBase* app = VclApplication()) app->HintMouseMessage(this, Message);
                break;
            case WM_LBUTTONDOWN:
            // Remembers that the left button went down here, so that WMCancelMode knows whether a
            // press has to be ended artificially.
            case WM_LBUTTONDBLCLK: FControlState.Include(csLButtonDown); break;
            case WM_LBUTTONUP: FControlState.Exclude(csLButtonDown); break;
        }
    }
    Dispatch(Message);
}

// Maps message codes to virtual handlers. Subclasses override this method for their own codes and
// pass the rest down, so a code that no level knows ends in DefaultHandler.
void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
        case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
        case WM_LBUTTONUP: WMLButtonUp(Message); break;
        case WM_RBUTTONDOWN: WMRButtonDown(Message); break;
        case WM_RBUTTONUP: WMRButtonUp(Message); break;
        case WM_MBUTTONDOWN: WMMButtonDown(Message); break;
        case WM_MBUTTONUP: WMMButtonUp(Message); break;
        case WM_MOUSEMOVE: WMMouseMove(Message); break;
        case WM_SETTEXT: WMSetText(Message); break;
        case WM_GETTEXT: WMGetText(Message); break;
        case WM_GETTEXTLENGTH: WMGetTextLength(Message); break;
        case WM_CANCELMODE: WMCancelMode(Message); break;
        case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
        case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
        case CM_TEXTCHANGED: CMTextChanged(Message); break;
        case CM_FONTCHANGED: CMFontChanged(Message); break;
        case CM_COLORCHANGED: CMColorChanged(Message); break;
        case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
        case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
        case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); break;
        case CM_MOUSEENTER: CMMouseEnter(Message); break;
        case CM_MOUSELEAVE: CMMouseLeave(Message); break;
        case CM_HITTEST: CMHitTest(Message); break;
        case CM_HINTSHOW: CMHintShow(Message); break;
        case WM_CONTEXTMENU: WMContextMenu(Message); break;
        default: DefaultHandler(Message); break;
    }
}

// Without a window there is no default procedure to call; Result stays as it was. TWinControl
// overrides this to reach the window procedure.
void TControl::DefaultHandler(TMessage&) {}

void TControl::WMLButtonDown(TMessage& Message) {
    // Must come before the capture is taken: the default treatment of WM_CANCELMODE releases the
    // mouse capture, so sending it later could undo the capture set below.
    SendCancelMode(this);
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // Marks the press as the start of a click. WMLButtonUp turns it into Click if the release
    // falls inside the client area.
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    if (!FControlStyle.Contains(csNoStdEvents)) {
        TWMMouse m(Message);
        MouseDown(mbLeft, MouseShiftState(m.Keys()), m.XPos(), m.YPos());
    }
}

void TControl::WMLButtonDblClk(TMessage& Message) {
    SendCancelMode(this);
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // csClicked is not set here, so the release that follows a double click brings no second
    // Click. The sequence down, up, double click, up gives one Click and one DblClick.
    if (FControlStyle.Contains(csClickEvents)) DblClick();
    if (!FControlStyle.Contains(csNoStdEvents)) {
        TWMMouse m(Message);
        MouseDown(mbLeft, MouseShiftState(m.Keys()) + ssDouble, m.XPos(), m.YPos());
    }
}

// Ends a press in a fixed order: capture released, then Click, then MouseUp. A Click handler that
// opens another window thus does not run with the mouse still captured.
void TControl::WMLButtonUp(TMessage& Message) {
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    TWMMouse m(Message);
    if (FControlState.Contains(csClicked)) {
        // Cleared before Click runs, so a further button-up arriving from inside the handler
        // cannot produce a second click for the same press.
        FControlState.Exclude(csClicked);
        // Thanks to the capture a release can arrive from outside the control. Such a release,
        // like the one at -1,-1 that WMCancelMode makes up, cancels the click.
        if (PtInRect(GetClientRect(), m.Pos())) Click();
    }
    if (!FControlStyle.Contains(csNoStdEvents)) MouseUp(mbLeft, MouseShiftState(m.Keys()), m.XPos(), m.YPos());
}

// Shared path for the right and middle buttons. They take no capture and make no Click;
// csNoStdEvents suppresses their events but not the default handling.
void TControl::OtherButtonMessage(TMessage& Message, TMouseButton Button, bool Down) {
    if (Down) SendCancelMode(this);
    DefaultHandler(Message);
    if (FControlStyle.Contains(csNoStdEvents)) return;
    TWMMouse m(Message);
    if (Down)
        MouseDown(Button, MouseShiftState(m.Keys()), m.XPos(), m.YPos());
    else
        MouseUp(Button, MouseShiftState(m.Keys()), m.XPos(), m.YPos());
}

void TControl::WMRButtonDown(TMessage& Message) { OtherButtonMessage(Message, mbRight, true); }
void TControl::WMRButtonUp(TMessage& Message) { OtherButtonMessage(Message, mbRight, false); }
void TControl::WMMButtonDown(TMessage& Message) { OtherButtonMessage(Message, mbMiddle, true); }
void TControl::WMMButtonUp(TMessage& Message) { OtherButtonMessage(Message, mbMiddle, false); }

void TControl::WMMouseMove(TMessage& Message) {
    DefaultHandler(Message);
    if (!FControlStyle.Contains(csNoStdEvents)) {
        TWMMouse m(Message);
        MouseMove(MouseShiftState(m.Keys()), m.XPos(), m.YPos());
    }
}

void TControl::WMSetText(TMessage& Message) {
    // A window keeps its own copy of the text as well.
    DefaultHandler(Message);
    // A null pointer counts as empty text. The text is copied before the notification goes out,
    // since the sender's buffer belongs to the sender.
    const char* text = reinterpret_cast<const char*>(Message.LParam);
    String v = text ? String(text) : String();
    Message.Result = 1;
    // Setting the same text again succeeds but sends no notification.
    if (v != FText) {
        FText = v;
        Perform(CM_TEXTCHANGED, 0, 0);
    }
}

void TControl::WMGetText(TMessage& Message) {
    char* buf = reinterpret_cast<char*>(Message.LParam);
    // WParam is the buffer size including the terminating zero. With the text "Hello" and a size
    // of 4, "Hel" and a zero are written and 3 is returned.
    size_t size = Message.WParam;
    if (!buf || size == 0) {
        Message.Result = 0;
        return;
    }
    size_t n = std::min(size - 1, FText.size());
    std::memcpy(buf, FText.data(), n);
    buf[n] = 0;
    Message.Result = static_cast<LRESULT>(n);
}

void TControl::WMGetTextLength(TMessage& Message) { Message.Result = static_cast<LRESULT>(FText.size()); }

void TControl::WMCancelMode(TMessage& Message) {
    DefaultHandler(Message);
    if (GetMouseCapture()) {
        // The capture goes first; then a press still in progress is ended with a made-up button
        // release. Its position lies outside the client rectangle, so the press ends with MouseUp
        // but without Click.
        SetMouseCapture(false);
        if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, PointToLParam(-1, -1));
    } else {
        FControlState.Exclude(csLButtonDown);
    }
}

bool TControl::GetTextBuf(String& Value) {
    Value = FText;
    return true;
}
// Goes through WM_SETTEXT instead of writing FText, so the window's copy, the field and the change
// notification stay together.
void TControl::SetTextBuf(const String& Value) { Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str())); }

String TControl::GetText() {
    String s;
    GetTextBuf(s);
    return s;
}
void TControl::SetText(const String& Value) {
    if (GetText() != Value) SetTextBuf(Value);
}

// Tells the form at the root of the parent chain to end whatever mode is running. A control
// outside a form has nobody to tell, and nothing happens.
void TControl::SendCancelMode(TControl* Sender) {
    TCustomForm* form = GetParentForm(this);
    if (form) form->Perform(WM_CANCELMODE, 0, 0);
    (void)Sender;
}

void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseDown(this, Button, Shift, X, Y); }
void TControl::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseUp(this, Button, Shift, X, Y); }
void TControl::Resize() { OnResize(this); }
void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

// The handler may veto the new size through the flag or adjust the two values in place; SetBounds
// uses what comes back.
bool TControl::CanResize(int& NewWidth, int& NewHeight) {
    bool ok = true;
    OnCanResize(this, NewWidth, NewHeight, ok);
    return ok;
}
bool TControl::CanAutoSize(int&, int&) { return true; }

// Hook by which a subclass can change the limits during a resize without touching the stored
// constraints.
void TControl::ConstrainedResize(int&, int&, int&, int&) {}

// Clamps a wished size to the limits, where 0 means no limit. The minimum is applied after the
// maximum, so it wins when the hook has made the two clash: with a minimum of 50 and a maximum of
// 40, a width of 100 becomes 40 and then 50.
void TControl::DoConstrainedResize(int& NewWidth, int& NewHeight) {
    int minW = FConstraints->GetMinWidth(), minH = FConstraints->GetMinHeight();
    int maxW = FConstraints->GetMaxWidth(), maxH = FConstraints->GetMaxHeight();
    ConstrainedResize(minW, minH, maxW, maxH);
    if (maxW > 0 && NewWidth > maxW) NewWidth = maxW;
    if (minW > 0 && NewWidth < minW) NewWidth = minW;
    if (maxH > 0 && NewHeight > maxH) NewHeight = maxH;
    if (minH > 0 && NewHeight < minH) NewHeight = minH;
}

// Starts from the current size and lets CanAutoSize rewrite it. AlignControls ends with this call;
// the loop between layout and resizing dies out because SetBounds returns early once the size is
// unchanged.
void TControl::AdjustSize() {
    if (!FAutoSize) return;
    int w = FWidth, h = FHeight;
    if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

void TControl::SetAutoSize(bool Value) {
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    if (Value) AdjustSize();
}

// Moves and sizes a control that has no window. The limits come before the comparison, so a
// request that is clamped back to the present size counts as no change.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    DoConstrainedResize(AWidth, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    // A veto rejects the size only; a new position in the same call still takes effect.
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
        AWidth = FWidth;
        AHeight = FHeight;
    }
    // Invalidation works on the current bounds, so the old area has to be marked before the fields
    // change and the new area after. The old area is passed as not opaque, because the parent's
    // background must show through where the control was.
    InvalidateControl(FVisible, false);
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateAnchorRules();
    Invalidate();
    // Sent without position data, so a handler has to cope with an LParam of 0.
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
    RequestAlign();
    if (!IsLoading()) Resize();
}

TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(int AWidth, int AHeight) {
    TRect r = GetClientRect();
    // Adds the difference between outer and client size back on. With a width of 200 and a client
    // width of 190, asking for a client width of 300 sets a width of 310.
    SetBounds(FLeft, FTop, FWidth - r.Width() + AWidth, FHeight - r.Height() + AHeight);
}

// Screen position of the control's top left corner, summed up along the parents until one with a
// window answers. A windowless control without a parent has no place on the screen, hence the
// exception.
TPoint TControl::GetClientOrigin() {
    if (!FParent) throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    TPoint p = FParent->GetClientOrigin();
    return TPoint{p.x + FLeft, p.y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& Point) {
    TPoint o = GetClientOrigin();
    return TPoint{Point.x + o.x, Point.y + o.y};
}

TPoint TControl::ScreenToClient(const TPoint& Point) {
    TPoint o = GetClientOrigin();
    return TPoint{Point.x - o.x, Point.y - o.y};
}

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value) return;
    TAlign old = FAlign;
    FAlign = Value;
    // Replaces earlier anchors with those of the alignment, so that AlignControls does not take
    // the control for one with custom anchors.
    FAnchors = AnchorAlign(Value);
    if (old == alTop || old == alBottom) {
        // Turning a bar from horizontal to vertical swaps its sides: a top bar 300 wide and 20
        // high becomes a left bar 20 wide and 300 high. Its thickness survives, and the layout
        // stretches the other side.
        if (Value == alLeft || Value == alRight) SetBounds(FLeft, FTop, FHeight, FWidth);
    } else if (old == alLeft || old == alRight) {
        if (Value == alTop || Value == alBottom) SetBounds(FLeft, FTop, FHeight, FWidth);
    }
    // Needed even after the swap above, since SetBounds asks for no layout when the bounds stay
    // the same.
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
    if (FAnchors == Value) return;
    FAnchors = Value;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
    // While AlignControls moves the control, the stored distances are the reference for the move
    // and must not be measured anew; rounding would otherwise add up over repeated resizes. During
    // loading the bounds are not final yet.
    if (FAnchorMove || IsLoading()) return;
    if (FAnchors == TAnchors{akLeft, akTop}) {
        // A zero parent size marks that no rule is stored; AlignControls skips such controls.
        FOriginalParentSize = TPoint{0, 0};
        return;
    }
    if (!FParent) return;
    TRect pr = FParent->GetClientRect();
    int pw = pr.right, ph = pr.bottom;
    if (FAnchors.Contains(akRight)) {
        // What the value means depends on the anchors. In a parent 400 wide, a control at left 300
        // with width 80 stores 320 when anchored left and right (the part of the parent it does
        // not cover) and 100 when anchored right only (the distance from its left edge to the
        // parent's right edge).
        FAnchorRules.x = FAnchors.Contains(akLeft) ? pw - FWidth : pw - FLeft;
    } else if (!FAnchors.Contains(akLeft)) {
        // Anchored to neither side, the control keeps its centre at the same proportion of the
        // parent: the example above stores 340, and the parent size saved below serves as the
        // divisor.
        FAnchorRules.x = FLeft + FWidth / 2;
    } else {
        FAnchorRules.x = FLeft;
    }
    if (FAnchors.Contains(akBottom)) {
        FAnchorRules.y = FAnchors.Contains(akTop) ? ph - FHeight : ph - FTop;
    } else if (!FAnchors.Contains(akTop)) {
        FAnchorRules.y = FTop + FHeight / 2;
    } else {
        FAnchorRules.y = FTop;
    }
    FOriginalParentSize = TPoint{pw, ph};
}

void TControl::RequestAlign() {
    if (FParent) FParent->AlignControl(this);
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    VisibleChanging();
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    // Hidden controls with an alignment take no room in the layout, so the siblings have to be
    // placed again.
    RequestAlign();
}

void TControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    // A colour set directly ends the inheritance from the parent.
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
    if (FParentColor == Value) return;
    FParentColor = Value;
    // Without a parent only the flag is kept; InsertControl sends the same message later and the
    // colour is fetched then.
    if (FParent && Value) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (FParent && Value) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// Fires on a change of the font from whatever source. CMParentFontChanged relies on setting the
// flag again after it has copied the parent's font.
void TControl::FontChanged(TObject*) {
    FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
    // Setting the same value still goes on when it was inherited so far, because it then becomes
    // the control's own setting.
    if (FShowHint == Value && !FParentShowHint) return;
    FShowHint = Value;
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
    if (FParentShowHint == Value) return;
    FParentShowHint = Value;
    if (FParent && Value) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
// Passes visible as true so that the area is repainted on hiding too. On hiding it also counts as
// not opaque, since the background has to be erased where the control was.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); }
void TControl::CMTextChanged(TMessage&) {}
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage& Message) {
    if (FParentColor) {
        // A nonzero WParam says that LParam carries the colour itself; with 0, as NotifyControls
        // sends it, the colour is read from the parent.
        TColor c = Message.WParam ? static_cast<TColor>(Message.LParam) : (FParent ? FParent->GetColor() : FColor);
        if (c != FColor) {
            FColor = c;
            Perform(CM_COLORCHANGED, 0, 0);
        }
        // Put back after the notification, because a handler that calls SetColor clears the flag.
        FParentColor = true;
        ParentColorChanged();
    }
}

void TControl::CMParentFontChanged(TMessage& Message) {
    if (FParentFont) {
        if (Message.WParam)
            FFont->Assign(reinterpret_cast<TFont*>(Message.LParam));
        else if (FParent)
            FFont->Assign(FParent->GetFont());
        // Assigning the font has just run FontChanged, which cleared this flag. Without this line
        // the control would follow its parent's font once and then stop.
        FParentFont = true;
    }
}

void TControl::CMParentShowHintChanged(TMessage&) {
    if (FParentShowHint && FParent) {
        FShowHint = FParent->GetShowHint();
        FParentShowHint = true;
    }
}

void TControl::CMMouseEnter(TMessage& Message) {
    // Each parent is told in turn, with the child that passed the news in LParam. The event fires
    // only for an LParam of 0, that is for the control where the pointer itself entered.
    if (FParent) FParent->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
    if (Message.LParam == 0) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message) {
    if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
    if (Message.LParam == 0) OnMouseLeave(this);
}

// A nonzero answer means the point belongs to the control. A subclass that answers 0 lets the
// mouse through to whatever lies beneath, see ControlAtPos.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }
void TControl::CMHintShow(TMessage&) {}

bool TControl::GetMouseCapture() const { return GCaptureControl == this; }
void TControl::SetMouseCapture(bool Value) {
    // Also keeps a control that does not hold the capture from taking it away from the one that
    // does.
    if (GetMouseCapture() == Value) return;
    SetCaptureControl(Value ? this : nullptr);
}

bool TControl::IsControlVisible() const {
    if (!FVisible) return false;
    for (TWinControl* p = FParent; p; p = p->FParent)
        if (!p->FVisible) return false;
    return true;
}

// Marks the control's area in the parent's window for repainting. The last argument asks for the
// background to be erased, which is left out when the control covers its area itself or the parent
// paints through a buffer. In design mode hidden controls are included.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
    if ((IsVisible || IsDesigning()) && FParent && FParent->HandleAllocated()) {
        TRect r = GetBoundsRect();
        VclInvalidateRect(FParent->FHandle, &r, !(IsOpaque || FParent->FDoubleBuffered));
    }
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::Repaint() {
    if ((FVisible || IsDesigning()) && FParent && FParent->HandleAllocated()) {
        // An opaque control can be painted at once over its old picture. Clipping keeps siblings
        // outside its bounds untouched, and the saved state removes the clip before the device
        // context goes back. Others need the parent's background first and take the normal paint
        // path.
        if (FControlStyle.Contains(csOpaque)) {
            HDC dc = VclGetDC(FParent->FHandle);
            if (dc) {
                int saved = SaveDC(dc);
                IntersectClipRect(dc, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
                FParent->PaintControls(dc, this);
                RestoreDC(dc, saved);
                VclReleaseDC(FParent->FHandle, dc);
            }
        } else {
            Invalidate();
            Update();
        }
    }
}

void TControl::SetZOrder(bool TopMost) {
    if (!FParent) return;
    auto& v = FParent->FControls;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    // The end of the list is the top: ControlAtPos searches from the back.
    if (TopMost)
        v.push_back(this);
    else
        v.insert(v.begin(), this);
    Invalidate();
}

// ---------------------------------------------------------------------------
// Capture, lookup

TControl* GetCaptureControl() {
    if (GCaptureControl) {
        HWND cap = ::GetCapture();
        // Windows can end a capture without this code hearing of it, so the stored pointer is
        // checked against the system's state and dropped when it is stale.
        if (cap == 0) {
            GCaptureControl = nullptr;
            return nullptr;
        }
        TWinControl* w = dynamic_cast<TWinControl*>(GCaptureControl);
        // For a control without a window, its parent's window is the one that must hold the
        // capture.
        HWND owner = w ? w->GetHandle() : (GCaptureControl->GetParent() ? GCaptureControl->GetParent()->GetHandle() : 0);
        if (owner != cap) GCaptureControl = nullptr;
        return GCaptureControl;
    }
    return FindControl(::GetCapture());
}

void SetCaptureControl(TControl* Control) {
    ::ReleaseCapture();
    // The old capture is given up first, so a null argument or a windowless control without a
    // parent leaves no capture at all.
    GCaptureControl = nullptr;
    if (!Control) return;
    TWinControl* w = dynamic_cast<TWinControl*>(Control);
    if (!w) {
        if (!Control->GetParent()) return;
        // The system can give the capture just to a window, so the parent's window takes it, and
        // IsControlMouseMsg passes the mouse on to this control.
        GCaptureControl = Control;
        ::SetCapture(Control->GetParent()->GetHandle());
        return;
    }
    ::SetCapture(w->GetHandle());
    GCaptureControl = Control;
}

TWinControl* FindControl(HWND Handle) { return TWinControl::FindControl(Handle); }

// Returns null for handle 0 and for windows that belong to no control, such as those of other
// programs.
TWinControl* TWinControl::FindControl(HWND Handle) {
    if (!Handle) return nullptr;
    auto& m = ControlMap();
    auto it = m.find(Handle);
    return it == m.end() ? nullptr : it->second;
}

TControl* FindVCLWindow(const TPoint& Pos) {
    HWND h = ::WindowFromPoint(Pos);
    // The window under the point may be foreign, for instance the inner part of a system control.
    // The loop climbs until it meets one that belongs to a control; the search then goes on among
    // that control's children.
    TWinControl* w = nullptr;
    while (h && !(w = FindControl(h))) h = ::GetParent(h);
    if (w) {
        TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), false);
        if (c) return c;
    }
    return w;
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
    HWND h = ::WindowFromPoint(Pos);
    TWinControl* w = nullptr;
    while (h && !(w = FindControl(h))) h = ::GetParent(h);
    if (!w) return nullptr;
    TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
    // Falls back to the window's own control when no child is hit; a null result means no
    // control's window lies there.
    return c ? c : w;
}

// Climbs to the root of the parent chain, which may be the argument itself. The result is null
// when the root is no form, as for a control placed directly in a foreign window.
TCustomForm* GetParentForm(TControl* Control) {
    if (!Control) return nullptr;
    while (Control->GetParent()) Control = Control->GetParent();
    return dynamic_cast<TCustomForm*>(Control);
}

// ---------------------------------------------------------------------------
// TWinControl: windows

namespace {

// What a utility window needs: the closure that gets its messages.
struct TUtilWindow {
    TWndMethod Method;
};
std::unordered_map<HWND, TUtilWindow>& UtilWindows() {
    static std::unordered_map<HWND, TUtilWindow> map;
    return map;
}

LRESULT UtilWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    auto& m = UtilWindows();
    auto it = m.find(Wnd);
    // Messages sent during CreateWindowEx arrive before AllocateHWnd has stored the closure, and
    // those sent during destruction after it is erased; both get the default treatment.
    if (it == m.end()) return DefWindowProc(Wnd, Msg, WParam, LParam);
    TMessage msg{Msg, WParam, LParam, 0};
    TWndMethod method = it->second.Method;  // the handler may deallocate the window
    try {
        method(msg);
    } catch (...) {
        // An exception must not travel out through the window system, which called this function,
        // so it is handed to the application here.
        if (TApplicationBase* app = VclApplication()) app->HandleException(nullptr);
    }
    return msg.Result;
}

const char* const UtilWindowClassName = "TPUtilWindow";

}  // namespace

HWND AllocateHWnd(TWndMethod Method) {
    WNDCLASS wc;
    HINSTANCE inst = HInstanceOf(reinterpret_cast<const void*>(&UtilWndProc));
    // The window class is registered at the first call and shared by later ones.
    if (!GetClassInfo(inst, UtilWindowClassName, &wc)) {
        WNDCLASS reg;
        reg.lpfnWndProc = &UtilWndProc;
        reg.hInstance = inst;
        reg.lpszClassName = UtilWindowClassName;
        RegisterClass(&reg);
    }
    // A popup of zero size without the visible style: it exists to receive messages.
    HWND h = CreateWindowEx(WS_EX_TOOLWINDOW, UtilWindowClassName, "", WS_POPUP, 0, 0, 0, 0, 0, 0, inst, nullptr);
    // Stored only on success; on failure the caller gets 0, which DeallocateHWnd accepts.
    if (h) UtilWindows()[h] = TUtilWindow{std::move(Method)};
    return h;
}

void DeallocateHWnd(HWND Wnd) {
    if (!Wnd) return;
    // Erased before the window is destroyed, so the closure hears none of the final messages and
    // its object may already be going away.
    UtilWindows().erase(Wnd);
    DestroyWindow(Wnd);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    FColor = clBtnFace;
}

TWinControl::~TWinControl() {
    // After Free the lists are empty and the handle is 0, so this matters for an object deleted
    // directly. The children are not freed here; they just lose the pointer through which their
    // own destructors would reach into these lists.
    for (TControl* c : FControls) c->FParent = nullptr;
    for (TWinControl* c : FWinControls) c->FParent = nullptr;
    if (FHandle) {
        // With the map entry gone, the messages of DestroyWindow go to the default procedure
        // instead of a half-destroyed object.
        ControlMap().erase(FHandle);
        HWND h = FHandle;
        FHandle = 0;
        ::DestroyWindow(h);
    }
}

void TWinControl::BeforeDestruction() {
    // Marked first, because AlignControl, RemoveControl and UpdateShowing check the mark and then
    // skip work on a control that is going away.
    Destroying();
    if (FParent) {
        if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, true);
    }
    if (TApplicationBase* app = VclApplication()) app->ControlDestroyed(this);
    // Destroying the window before freeing the children takes the whole window tree off the screen
    // in one step.
    if (FHandle) DestroyWindowHandle();
    // Free the children (they are freed with their parent even when another
    // component owns them), last first.
    while (!FControls.empty() || !FWinControls.empty()) {
        TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
        // Taking the child out first shrinks the list, so the loop ends, and the child's own
        // teardown finds no parent to leave.
        RemoveControl(c);
        c->Free();
    }
    FDockManager = nullptr;
    TControl::BeforeDestruction();
}

// Describes the window to be made from the fields as they stand, so a window made again gets the
// current text, bounds and styles. Subclasses change the result before CreateWnd uses it.
void TWinControl::CreateParams(TCreateParams& Params) {
    Params = TCreateParams();
    Params.Caption = FText;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FControlStyle.Contains(csAcceptsControls)) {
        Params.Style |= WS_CLIPCHILDREN;
        Params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    // In design mode a disabled control gets an enabled window, which still receives the mouse.
    if (!IsDesigning() && !FEnabled) Params.Style |= WS_DISABLED;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    // GetHandle makes the parent's window if it does not exist yet, and so on up the chain.
    Params.WndParent = FParent ? FParent->GetHandle() : FParentWindow;
    // Windows sends double-click messages only to classes that have CS_DBLCLKS.
    Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    // The procedure that gets unhandled messages. CreateWnd keeps it in FDefWndProc and registers
    // InitWndProc in its place.
    Params.WindowClass.lpfnWndProc = &DefWindowProc;
    Params.WindowClass.hCursor = LoadCursor(0, IDC_ARROW);
    // No class brush, since WMEraseBkgnd fills the background with the control's colour.
    Params.WindowClass.hbrBackground = 0;
    Params.WindowClass.hInstance = HInstanceOf(reinterpret_cast<const void*>(&TWinControl::InitWndProc));
    Params.WinClassName = ClassName();
}

LRESULT TWinControl::InitWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TWinControl* c = FindControl(Wnd);
    // The first message arrives while CreateWindowEx is still running, before its caller knows the
    // handle. The control under creation is bound to it here and the global is cleared at once, so
    // a window made from inside a handler is not mistaken for this one.
    if (!c && GCreationControl) {
        c = GCreationControl;
        GCreationControl = nullptr;
        c->FHandle = Wnd;
        ControlMap()[Wnd] = c;
    }
    if (!c) return DefWindowProc(Wnd, Msg, WParam, LParam);
    TMessage m{Msg, WParam, LParam, 0};
    // A handler may free the control (a form's release): call a copy of the closure.
    TWndMethod proc = c->WindowProc;
    try {
        proc(m);
    } catch (...) {
        // Looked up anew, because the handler may have freed the control before it threw; the map
        // then yields null.
        if (TApplicationBase* app = VclApplication()) app->HandleException(FindControl(Wnd));
    }
    return m.Result;
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // A child window cannot exist without a parent window, so this is reported by the control's
    // name before Windows is asked.
    if (params.WndParent == 0 && (params.Style & WS_CHILD))
        throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    FDefWndProc = params.WindowClass.lpfnWndProc;
    WNDCLASS temp;
    bool registered = GetClassInfo(params.WindowClass.hInstance, params.WinClassName.c_str(), &temp);
    // A class of this name with another procedure would bypass InitWndProc, so it is unregistered
    // and registered again.
    if (!registered || temp.lpfnWndProc != &TWinControl::InitWndProc) {
        if (registered) UnregisterClass(params.WinClassName.c_str(), params.WindowClass.hInstance);
        WNDCLASS wc = params.WindowClass;
        wc.lpfnWndProc = &TWinControl::InitWndProc;
        wc.lpszClassName = params.WinClassName.c_str();
        if (!RegisterClass(&wc)) throw EOutOfResources("Cannot register the window class " + params.WinClassName);
    }
    GCreationControl = this;
    {
        // Clears the global also when creation fails before a first message or throws; otherwise
        // the next unknown window would be bound to this control.
        auto undo = Finally([&] { GCreationControl = nullptr; });
        CreateWindowHandle(params);
    }
    if (!FHandle) throw EOutOfResources("Error creating window for " + ClassName());
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
    HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                            Params.Y, Params.Width, Params.Height, Params.WndParent, 0, Params.WindowClass.hInstance,
                            Params.Param);
    // Normally InitWndProc has already stored the handle. This covers a window for which no
    // message came in during creation.
    if (h && !FHandle) {
        FHandle = h;
        ControlMap()[h] = this;
    }
}

void TWinControl::CreateHandle() {
    if (FHandle) return;
    CreateWnd();
    // The window's real client size decides the children's places.
    Realign();
}

void TWinControl::HandleNeeded() {
    if (FHandle) return;
    // The parent's window comes first, as the child needs it. CreateHandle checks again whether
    // the handle exists by then.
    if (FParent) FParent->HandleNeeded();
    CreateHandle();
}

// Makes the window on demand, so asking for the handle has side effects. Code that merely wants to
// know whether there is a window tests FHandle instead.
HWND TWinControl::GetHandle() {
    HandleNeeded();
    return FHandle;
}

void TWinControl::SetParentWindow(HWND Value) {
    // Has no effect while a parent control exists, since that one supplies the window.
    if (FParent || FParentWindow == Value) return;
    // Between two foreign windows the window just moves and keeps its handle. When either side is
    // 0 it is destroyed, and UpdateControlState makes a new one if the control is to be shown.
    if (FHandle && FParentWindow && Value) {
        ::SetParent(FHandle, Value);
    } else {
        DestroyHandle();
    }
    FParentWindow = Value;
    UpdateControlState();
}

void TWinControl::DestroyWnd() {
    String text;
    // Fetches the text before the window goes; CreateParams hands it to the next window as its
    // caption.
    GetTextBuf(text);
    FText = text;
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
    FControlState.Include(csDestroyingHandle);
    HWND h = FHandle;
    // The children's windows die with this one; each hears its WM_NCDESTROY.
    if (h) ::DestroyWindow(h);
    // Clears the handles of the whole subtree in case a window's last message did not reach its
    // control. An explicit stack replaces recursion.
    std::vector<TWinControl*> stack(1, this);
    while (!stack.empty()) {
        TWinControl* w = stack.back();
        stack.pop_back();
        if (w->FHandle) {
            auto it = ControlMap().find(w->FHandle);
            // The entry is erased only if it still belongs to this control, because Windows may
            // give a freed handle value to a new window.
            if (it != ControlMap().end() && it->second == w) ControlMap().erase(it);
            w->FHandle = 0;
        }
        w->FShowing = false;
        stack.insert(stack.end(), w->FWinControls.begin(), w->FWinControls.end());
    }
    FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    DestroyWnd();
}

void TWinControl::RecreateWnd() {
    if (!FHandle) return;
    // Remembered because destroying the window resets FShowing.
    bool wasShowing = FShowing;
    DestroyHandle();
    if (wasShowing || FParent || FParentWindow) UpdateControlState();
}

void TWinControl::WMNCDestroy(TMessage& Message) {
    // The default handler needs FHandle, so it runs before the handle is cleared. This is the last
    // message a window gets.
    DefaultHandler(Message);
    if (FHandle) ControlMap().erase(FHandle);
    FHandle = 0;
    FShowing = false;
}

// ---------------------------------------------------------------------------
// TWinControl: children

TControl* TWinControl::GetControl(int Index) const {
    // Windowless children come first in the index, then those with windows. With 2 of the former
    // and 3 of the latter, index 3 is the second windowed child.
    int n = static_cast<int>(FControls.size());
    if (Index < 0 || Index >= GetControlCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    if (Index < n) return FControls[static_cast<size_t>(Index)];
    return FWinControls[static_cast<size_t>(Index - n)];
}

// Does not detach the control from an earlier parent; SetParent does that before calling this.
void TWinControl::InsertControl(TControl* AControl) {
    if (!AControl) return;
    if (TWinControl* w = dynamic_cast<TWinControl*>(AControl)) {
        FWinControls.push_back(w);
        FTabList.push_back(w);
    } else {
        FControls.push_back(AControl);
    }
    // Set before the three messages below, whose handlers read colour, font and hint setting from
    // the parent.
    AControl->FParent = this;
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (TWinControl* w = dynamic_cast<TWinControl*>(AControl)) {
        // Makes and shows the child's window if this control and its ancestors are already
        // showing; otherwise that waits until they are.
        w->UpdateControlState();
    } else if (FHandle) {
        AControl->Invalidate();
    }
    AlignControl(AControl);
    // LParam tells arrival (1) from departure (0, in RemoveControl).
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
    if (!AControl || AControl->FParent != this) return;
    // Announced while the child is still in the lists, so a handler can look at it in place.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    if (TWinControl* w = dynamic_cast<TWinControl*>(AControl)) {
        // The focus moves away before the window is destroyed, while the form can still deal with
        // the control.
        if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(w, true);
        w->DestroyHandle();
        FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), w), FWinControls.end());
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    } else {
        // Needs the child's FParent, so it has to come before that is cleared below.
        if (FHandle) AControl->InvalidateControl(AControl->FVisible, false);
        FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    }
    if (GCaptureControl == AControl) SetCaptureControl(nullptr);
    AControl->FParent = nullptr;
    if (!IsDestroying()) Realign();
}

// A control counts as containing itself. A null argument gives false.
bool TWinControl::ContainsControl(TControl* Control) const {
    while (Control && Control != this) Control = Control->GetParent();
    return Control == this;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
    // Visibility, enabled state, rectangle and the control's own answer must all agree. Hidden
    // controls can be hit in design mode.
    auto hit = [&](TControl* c) {
        if (!(c->FVisible || c->IsDesigning())) return false;
        if (!(c->FEnabled || AllowDisabled)) return false;
        TPoint p{Pos.x - c->FLeft, Pos.y - c->FTop};
        if (!PtInRect(c->GetClientRect(), p) && !PtInRect(Rect(0, 0, c->FWidth, c->FHeight), p)) return false;
        // Asked in the child's own coordinates. An answer of 0 makes the search go on with the
        // controls underneath.
        return c->Perform(CM_HITTEST, 0, PointToLParam(p.x, p.y)) != 0;
    };
    // Windowed children lie above windowless ones, so they are tried first; within each list the
    // search runs from the top down.
    if (AllowWinControls)
        for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
            if (hit(*it)) return *it;
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (hit(*it)) return *it;
    return nullptr;
}

TControl* TWinControl::FindChildControl(const String& ControlName) {
    for (TControl* c : FControls)
        if (c->GetName() == ControlName) return c;
    for (TWinControl* c : FWinControls)
        if (c->GetName() == ControlName) return c;
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
    // Works on a copy of the lists, because a handler may add or remove children while the message
    // goes round.
    std::vector<TControl*> all(FControls.begin(), FControls.end());
    all.insert(all.end(), FWinControls.begin(), FWinControls.end());
    for (TControl* c : all) {
        c->WindowProc(Message);
        // The first child that answers with a nonzero Result ends the round. CMDialogKey uses this
        // to offer a key to one child after another until one takes it.
        if (Message.Result != 0) return;
    }
}

void TWinControl::NotifyControls(UINT Msg) {
    // WParam 0 tells the receivers to read the new value from their parent.
    TMessage m{Msg, 0, 0, 0};
    Broadcast(m);
}

// ---------------------------------------------------------------------------
// TWinControl: tab order and focus

int TWinControl::GetTabOrder() const {
    if (!FParent) return -1;
    auto& t = FParent->FTabList;
    auto it = std::find(t.begin(), t.end(), this);
    return it == t.end() ? -1 : static_cast<int>(it - t.begin());
}

void TWinControl::SetTabOrder(int Value) {
    if (!FParent) return;
    auto& t = FParent->FTabList;
    auto it = std::find(t.begin(), t.end(), this);
    if (it == t.end()) return;
    t.erase(it);
    // The control has already been taken out, so the size is one less than the number of siblings
    // including it. Of four controls, positions 3, 9 and -1 all mean the end.
    if (Value < 0 || Value > static_cast<int>(t.size())) Value = static_cast<int>(t.size());
    t.insert(t.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
    if (FTabStop == Value) return;
    FTabStop = Value;
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

// Lists descendants depth first, a container before its contents. Hidden and disabled ones are
// included; FindNextControl sorts them out.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == CurControl) start = i;
    // When the current control is unknown, the start is chosen so that the first step lands on the
    // first entry going forward, or on the last one going back.
    if (start < 0) start = GoForward ? n - 1 : 0;
    int i = start;
    for (int k = 0; k < n; ++k) {
        i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        // Back at the start after a full round, so nothing else can take the focus. In a list of
        // one, the control itself comes up at the first step and may be returned.
        if (c == CurControl && k > 0) break;
        if (c->CanFocus() && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this)) return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // With tab stops the search runs through all nesting levels; without them it stays among the
    // direct children.
    TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
    if (c) c->SetFocus();
}

// Requires each control from this one up to the form to be visible and enabled. The form's own
// state is not checked, and outside a form the answer is false.
bool TWinControl::CanFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    TWinControl* c = this;
    while (c != form) {
        if (!(c->FVisible && c->FEnabled)) return false;
        c = c->FParent;
        if (!c) return false;
    }
    return true;
}

bool TWinControl::Focused() { return FHandle != 0 && ::GetFocus() == FHandle; }

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this) {
        // Inside a form the form keeps track of the active control, so it has to make the change.
        // A form, or a control in a foreign window, sets the window focus itself.
        form->FocusControl(this);
    } else if (FParentWindow) {
        ::SetFocus(GetHandle());
    } else if (form == this) {
        ::SetFocus(GetHandle());
    } else {
        throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    }
}

void TWinControl::DoEnter() { OnEnter(this); }
void TWinControl::DoExit() { OnExit(this); }
void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

// ---------------------------------------------------------------------------
// TWinControl: keys

void TWinControl::KeyDown(Word& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }
void TWinControl::KeyUp(Word& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }
void TWinControl::KeyPress(char& Key) { OnKeyPress(this, Key); }

namespace {
// The parent form sees a key first when it previews keys; the control's own event may
// then consume it by setting it to 0, which the message carries back.
template <class K, class Preview, class Fire>
bool DispatchKey(TWinControl* C, TMessage& Message, bool StdEvents, Preview&& FormFirst, Fire&& FireEvent) {
    TCustomForm* form = GetParentForm(C);
    // Excluding the form itself prevents it from previewing its own keys without end.
    if (form && form != C && form->GetKeyPreview() && FormFirst(form)) return true;
    if (!StdEvents) return false;
    // Read after the form's turn, so a key that the form has replaced in the message reaches the
    // control in its new shape.
    K key = static_cast<K>(Message.WParam);
    FireEvent(key);
    // The unsigned step keeps a character above 127 from being sign-extended: where char is
    // signed, 0xE9 goes back as 0xE9 and not as a huge value.
    Message.WParam = static_cast<std::make_unsigned_t<K>>(key);
    return key == 0;
}
}  // namespace

bool TWinControl::DoKeyDown(TMessage& Message) {
    return DispatchKey<Word>(
        this, Message, !FControlStyle.Contains(csNoStdEvents), [&](TCustomForm* f) { return f->DoKeyDown(Message); },
        [&](Word& k) { KeyDown(k, KeyDataToShiftState(Message.LParam)); });
}

bool TWinControl::DoKeyUp(TMessage& Message) {
    return DispatchKey<Word>(
        this, Message, !FControlStyle.Contains(csNoStdEvents), [&](TCustomForm* f) { return f->DoKeyUp(Message); },
        [&](Word& k) { KeyUp(k, KeyDataToShiftState(Message.LParam)); });
}

bool TWinControl::DoKeyPress(TMessage& Message) {
    return DispatchKey<char>(
        this, Message, !FControlStyle.Contains(csNoStdEvents), [&](TCustomForm* f) { return f->DoKeyPress(Message); },
        [&](char& k) { KeyPress(k); });
}

void TWinControl::WMKeyDown(TMessage& Message) {
    // A consumed key stops here, so the window's default procedure does not act on it.
    if (!DoKeyDown(Message)) DefaultHandler(Message);
}
void TWinControl::WMKeyUp(TMessage& Message) {
    if (!DoKeyUp(Message)) DefaultHandler(Message);
}
void TWinControl::WMChar(TMessage& Message) {
    if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

// ---------------------------------------------------------------------------
// TWinControl: messages

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_SETFOCUS: {
            TCustomForm* form = GetParentForm(this);
            // When the form refuses the focus, the message ends here and neither the handlers nor
            // the default procedure see it.
            if (form && !form->SetFocusedControl(this)) return;
            break;
        }
        case WM_KILLFOCUS:
            // Set while the focus is being moved by code; the loss is then not treated as a real
            // one.
            if (FControlState.Contains(csFocusing)) return;
            break;
        default:
            if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
                if (IsControlMouseMsg(Message)) {
                    // The child left the message unanswered, so the window system gets it in the
                    // window's own coordinates. The control's own mouse handlers stay out of it.
                    if (Message.Result == 0 && FHandle)
                        DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
                    return;
                }
            }
            break;
    }
    TControl::WndProc(Message);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
    TControl* control = nullptr;
    // While this window holds the capture, the position does not matter: the message goes to the
    // captured windowless child, or to this control itself if there is none.
    if (FHandle && ::GetCapture() == FHandle) {
        if (GCaptureControl && GCaptureControl->FParent == this && !dynamic_cast<TWinControl*>(GCaptureControl))
            control = GCaptureControl;
    } else {
        TWMMouse m(Message);
        control = ControlAtPos(m.Pos(), false);
    }
    if (!control) return false;
    TWMMouse m(Message);
    // Moves the position into the child's coordinates: a pointer at 50,30 over a child at 40,10
    // arrives as 10,20.
    Message.Result = control->Perform(Message.Msg, Message.WParam,
                                      PointToLParam(m.XPos() - control->FLeft, m.YPos() - control->FTop));
    return true;
}

// Adds the messages that concern a real window and the focus; the rest falls through to
// TControl::Dispatch.
void TWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_PAINT: WMPaint(Message); break;
        case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
        case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
        case WM_NCPAINT: WMNCPaint(Message); break;
        case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
        case WM_SIZE: WMSize(Message); break;
        case WM_MOVE: WMMove(Message); break;
        case WM_SETFOCUS: WMSetFocus(Message); break;
        case WM_KILLFOCUS: WMKillFocus(Message); break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: WMKeyDown(Message); break;
        case WM_KEYUP:
        case WM_SYSKEYUP: WMKeyUp(Message); break;
        case WM_CHAR: WMChar(Message); break;
        case WM_SETCURSOR: WMSetCursor(Message); break;
        case WM_NCHITTEST: WMNCHitTest(Message); break;
        case WM_SHOWWINDOW: WMShowWindow(Message); break;
        case WM_NCDESTROY: WMNCDestroy(Message); break;
        case CM_ENTER: CMEnter(Message); break;
        case CM_EXIT: CMExit(Message); break;
        case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
        case CM_DIALOGKEY: CMDialogKey(Message); break;
        case CM_DOCKCLIENT: CMDockClient(Message); break;
        case CM_SHOWHINTCHANGED:
            DefaultHandler(Message);
            NotifyControls(CM_PARENTSHOWHINTCHANGED);
            break;
        case CN_KEYDOWN:
        case CN_SYSKEYDOWN: {
            // Dialog keys (tab, arrows, enter, escape) go to the form unless the
            // control wants them.
            Message.Result = 1;
            Word key = static_cast<Word>(Message.WParam);
            // The range from VK_LEFT to VK_DOWN covers the four arrow keys.
            bool special = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_CANCEL ||
                           (key >= VK_LEFT && key <= VK_DOWN);
            // The control is asked first and keeps the key with a nonzero answer. Otherwise the
            // form gets it, and if it acts, the return leaves Result at 1: the key is used up.
            // Result 0 lets the key go its normal way.
            if (special && Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0) {
                TCustomForm* form = GetParentForm(this);
                if (form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
            }
            Message.Result = 0;
            break;
        }
        default: TControl::Dispatch(Message); break;
    }
}

void TWinControl::DefaultHandler(TMessage& Message) {
    if (FHandle) {
        // The procedure that CreateParams named for the class. CallWindowProc is the required way
        // to call a procedure obtained from a registered class.
        WNDPROC proc = FDefWndProc ? FDefWndProc : &DefWindowProc;
        Message.Result = CallWindowProc(proc, FHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TControl::DefaultHandler(Message);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    if (dc && !FDoubleBuffered) {
        TRect r = GetClientRect();
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FColor)));
        FillRect(dc, &r, b);
        DeleteObject(b);
    } else if (dc && FDoubleBuffered && Message.LParam == static_cast<LPARAM>(Message.WParam)) {
        TRect r = GetClientRect();
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FColor)));
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // Reports the background as done even if nothing was filled, so Windows does not erase it
    // again.
    Message.Result = 1;
}

void TWinControl::WMNCCalcSize(TMessage& Message) {
    DefaultHandler(Message);
    // A nonzero WParam means that LParam points to NCCALCSIZE_PARAMS. The default handler has
    // already turned the first rectangle into the client area, and the border is cut from that.
    if (Message.WParam && FBorderWidth > 0) {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
        if (p) {
            p->rgrc[0].left += FBorderWidth;
            p->rgrc[0].top += FBorderWidth;
            p->rgrc[0].right -= FBorderWidth;
            p->rgrc[0].bottom -= FBorderWidth;
            // A window narrower than its borders gets an empty client area, not a negative one:
            // from 0 to 6 with a border of 5 gives 5 to 1, corrected to 5 to 5.
            if (p->rgrc[0].right < p->rgrc[0].left) p->rgrc[0].right = p->rgrc[0].left;
            if (p->rgrc[0].bottom < p->rgrc[0].top) p->rgrc[0].bottom = p->rgrc[0].top;
        }
    }
}

void TWinControl::WMNCPaint(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMWindowPosChanged(TMessage& Message) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
    // Position data is missing when the message was performed by code and not sent by Windows.
    if (wp && FHandle) {
        // Keep the bounds in step with the window.
        RECT r;
        if (::GetWindowRect(FHandle, &r)) {
            HWND parent = ::GetParent(FHandle);
            // GetWindowRect reports screen coordinates, while the bounds of a child are relative
            // to its parent's client area.
            if (parent && (GetWindowLong(FHandle, GWL_STYLE) & static_cast<LONG>(WS_CHILD))) {
                POINT p{r.left, r.top};
                ::ScreenToClient(parent, &p);
                r = Bounds(p.x, p.y, r.right - r.left, r.bottom - r.top);
            }
            FLeft = r.left;
            FTop = r.top;
            FWidth = r.right - r.left;
            FHeight = r.bottom - r.top;
            UpdateAnchorRules();
        }
    }
    DefaultHandler(Message);
}

void TWinControl::WMSize(TMessage& Message) {
    DefaultHandler(Message);
    // The default handling comes first; then the children are laid out in the new client area, and
    // last the control's own Resize runs.
    Realign();
    if (!IsLoading()) Resize();
}

void TWinControl::WMMove(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMSetCursor(TMessage& Message) {
    // Acts only for the client area of this very window. The same message also passes through
    // parents on behalf of their child windows, and those requests go to the default handler.
    if (LOWORD(static_cast<uintptr_t>(Message.LParam)) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
        TCursor cursor = crDefault;
        TScreenBase* scr = VclScreen();
        // A cursor set for the whole screen overrides the one of the control under the pointer.
        // Windowless children have no window to ask, so they are looked up by position.
        if (scr && scr->GetCursor() != crDefault) {
            cursor = scr->GetCursor();
        } else {
            POINT p;
            ::GetCursorPos(&p);
            TPoint cp = ScreenToClient(p);
            TControl* c = ControlAtPos(cp, false);
            cursor = c ? c->GetCursor() : FCursor;
        }
        // With crDefault the default procedure decides, which can offer the choice to the parent
        // window and falls back on the class cursor.
        if (cursor != crDefault && scr) {
            ::SetCursor(scr->GetCursors(cursor));
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}

void TWinControl::WMNCHitTest(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMShowWindow(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMEnabledChanged(TMessage& Message) {
    if (!FEnabled && FParent) {
        // The form moves the focus away before the window is disabled, as a disabled window would
        // leave the keyboard without a receiver.
        if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, false);
    }
    if (FHandle) ::EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
    TControl::CMEnabledChanged(Message);
}

void TWinControl::CMVisibleChanged(TMessage&) {
    if (!FVisible && FParent) {
        if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, false);
    }
    UpdateControlState();
}

void TWinControl::CMTextChanged(TMessage& Message) { TControl::CMTextChanged(Message); }

void TWinControl::CMColorChanged(TMessage& Message) {
    TControl::CMColorChanged(Message);
    // Children that follow the parent's colour take the new one and repeat this for their own
    // children.
    NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
    TControl::CMFontChanged(Message);
    NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowingChanged(TMessage&) {
    if (!FHandle) return;
    // Changes visibility alone: position, size, order and activation stay as they are.
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    ::SetWindowPos(FHandle, 0, 0, 0, 0, 0, flags);
}

// Brings the window's visibility in line with the control's state. Hiding touches this window
// only, because Windows hides child windows along with it.
void TWinControl::UpdateShowing() {
    bool show = (FVisible || IsDesigning()) && !FControlState.Contains(csReadingState) && !IsDestroying();
    if (show) {
        if (!FHandle) CreateHandle();
        // Copied, since making windows runs handlers that may change the list. The children are
        // shown before this window, so that it appears complete.
        std::vector<TWinControl*> kids = FWinControls;
        for (TWinControl* w : kids) w->UpdateShowing();
    }
    if (FHandle && FShowing != show) {
        // Set before the message, because CMShowingChanged reads it to choose between show and
        // hide. If a handler throws, the old value comes back and a later call can try again.
        FShowing = show;
        auto rollback = OnFailure([&] { FShowing = !show; });
        Perform(CM_SHOWINGCHANGED, 0, 0);
    }
}

void TWinControl::UpdateControlState() {
    TWinControl* c = this;
    while (c->FParent) {
        c = c->FParent;
        // Under a hidden ancestor there is nothing to do now; when that ancestor is shown, its
        // UpdateShowing reaches this control.
        if (!c->FShowing) return;
    }
    // Windows are made only under a root that has a place on the screen: a form or a control with
    // a foreign parent window.
    if (dynamic_cast<TCustomForm*>(c) || c->FParentWindow) UpdateShowing();
}

// ---------------------------------------------------------------------------
// TWinControl: geometry

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    DoConstrainedResize(AWidth, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
        AWidth = FWidth;
        AHeight = FHeight;
    }
    // Taken now, because the fields may already hold the new size after the call below.
    bool sized = AWidth != FWidth || AHeight != FHeight;
    // SetWindowPos sends its messages before it returns, so WMWindowPosChanged updates the fields
    // and WMSize lays out the children. A minimised window is left alone and just the fields
    // change.
    if (FHandle && !::IsIconic(FHandle)) {
        ::SetWindowPos(FHandle, 0, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (FLeft != ALeft || FTop != ATop || FWidth != AWidth || FHeight != AHeight) {
        // No window (or the window system did not report the change back).
        FLeft = ALeft;
        FTop = ATop;
        FWidth = AWidth;
        FHeight = AHeight;
        if (sized) {
            Realign();
            if (!IsLoading()) Resize();
        }
    }
    UpdateAnchorRules();
    RequestAlign();
}

TRect TWinControl::GetClientRect() {
    // A window knows its real client area, scroll bars and frame included. Without one it is
    // estimated from size and border: width 100 with a border of 5 gives 90.
    if (FHandle) {
        RECT r;
        if (::GetClientRect(FHandle, &r)) return r;
    }
    TRect r = Rect(0, 0, FWidth, FHeight);
    r.right = std::max<LONG>(0, r.right - 2 * FBorderWidth);
    r.bottom = std::max<LONG>(0, r.bottom - 2 * FBorderWidth);
    return r;
}

void TWinControl::SetClientSize(int AWidth, int AHeight) {
    TRect r = GetClientRect();
    SetBounds(FLeft, FTop, FWidth - r.Width() + AWidth, FHeight - r.Height() + AHeight);
}

bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight) {
    // The parent decides the size of such a control, so the current size is accepted.
    if (FAlign == alClient) return true;
    TRect r{0, 0, 0, 0};
    bool any = false;
    auto take = [&](TControl* c) {
        if (!(c->FVisible || c->IsDesigning())) return;
        any = true;
        // Children count by their far edges, so free space to the left of and above them is kept.
        // Without a visible child the size stays as it is.
        r.right = std::max<LONG>(r.right, c->FLeft + c->FWidth);
        r.bottom = std::max<LONG>(r.bottom, c->FTop + c->FHeight);
    };
    for (TControl* c : FControls) take(c);
    for (TWinControl* c : FWinControls) take(c);
    if (!any) return true;
    // The children keep their places; the right and bottom alignment insets and the
    // frame come on top of their extent.
    TRect client = GetClientRect();
    TRect inner = client;
    AdjustClientRect(inner);
    // A rightmost child edge at 150, an inset of 3 and a frame of 10 give a width of 163.
    int w = r.right + (client.right - inner.right) + (FWidth - client.Width());
    int h = r.bottom + (client.bottom - inner.bottom) + (FHeight - client.Height());
    // Aligned to top or bottom, the width belongs to the parent's layout and only the height is
    // adjusted; aligned to a side it is the other way round.
    if (FAlign != alTop && FAlign != alBottom) NewWidth = w;
    if (FAlign != alLeft && FAlign != alRight) NewHeight = h;
    return true;
}

TPoint TWinControl::GetClientOrigin() {
    if (FHandle) {
        POINT p{0, 0};
        ::ClientToScreen(FHandle, &p);
        return p;
    }
    // Without a window the position is summed up from the parents, with the border added as the
    // client area starts inside it.
    TPoint base{FLeft, FTop};
    if (FParent) {
        TPoint o = FParent->GetClientOrigin();
        base = TPoint{o.x + FLeft, o.y + FTop};
    }
    return TPoint{base.x + FBorderWidth, base.y + FBorderWidth};
}

void TWinControl::SetBorderWidth(int Value) {
    if (FBorderWidth == Value) return;
    FBorderWidth = Value;
    // SWP_FRAMECHANGED makes Windows ask for the client area again, and WMNCCalcSize then applies
    // the new border.
    if (FHandle)
        ::SetWindowPos(FHandle, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Realign();
}

void TWinControl::SetZOrder(bool TopMost) {
    if (!FParent) {
        if (FHandle) ::SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    // The list and the real window order change together, since ControlAtPos trusts the list and
    // the screen shows the window order.
    auto& v = FParent->FWinControls;
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end()) {
        v.erase(it);
        if (TopMost)
            v.push_back(this);
        else
            v.insert(v.begin(), this);
    }
    if (FHandle) ::SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------
// TWinControl: alignment

void TWinControl::DisableAlign() { ++FAlignLevel; }
// Calls to DisableAlign and EnableAlign must pair up and may nest. Requests made in between
// collapse into a single layout when the last level ends.
void TWinControl::EnableAlign() {
    if (--FAlignLevel == 0) {
        if (FControlState.Contains(csAlignmentNeeded)) Realign();
    }
}
// Null means that no particular child caused the layout, so none gets precedence in the order.
void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
    if (IsDestroying()) return;
    if (FAlignLevel != 0) {
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    // Moving a child makes it ask for alignment again, which comes back to this method. The raised
    // level turns those requests into a flag instead of a recursion.
    DisableAlign();
    TRect r = GetClientRect();
    {
        auto undo = Finally([&] {
            // Drops the requests that this layout itself caused; acting on them would start the
            // same layout over and over. It also runs when a handler throws, so the level cannot
            // stay raised.
            FControlState.Exclude(csAlignmentNeeded);
            --FAlignLevel;
        });
        AlignControls(AControl, r);
    }
    if (FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    if (FDockSite && FUseDockManager && FDockManager) FDockManager->ResetBounds(false);
    std::vector<TControl*> all(FControls.begin(), FControls.end());
    all.insert(all.end(), FWinControls.begin(), FWinControls.end());
    bool work = false;
    for (TControl* c : all)
        if (c->FAlign != alNone || !(c->FAnchors == TAnchors{akLeft, akTop})) work = true;
    if (work) {
        AdjustClientRect(Rect);
        // Orders controls of one alignment by their present position, counted from the edge they
        // cling to, so existing bars keep their sequence. At bottom and right the far edge is
        // compared.
        auto insertBefore = [this](TControl* c1, TControl* c2, TAlign a) {
            switch (a) {
                case alTop: return c1->FTop < c2->FTop;
                case alBottom: return c1->FTop + c1->FHeight >= c2->FTop + c2->FHeight;
                case alLeft: return c1->FLeft < c2->FLeft;
                case alRight: return c1->FLeft + c1->FWidth >= c2->FLeft + c2->FWidth;
                case alCustom: return CustomAlignInsertBefore(c1, c2);
                default: return false;
            }
        };
        auto doPosition = [&](TControl* c, TAlign a) {
            // Applies the stored anchor distances to controls without alignment and to those whose
            // anchors differ from the ones their alignment implies.
            if (a == alNone || !(c->FAnchors == AnchorAlign(a))) {
                if (c->FOriginalParentSize.x != 0 && c->FOriginalParentSize.y != 0) {
                    int nl = c->FLeft, nt = c->FTop, nw = c->FWidth, nh = c->FHeight;
                    TRect pr = GetClientRect();
                    int pw = pr.right, ph = pr.bottom;
                    if (c->FAnchors.Contains(akRight)) {
                        // Reverses UpdateAnchorRules. When its parent grows from 400 to 500, the
                        // control at 300 with width 80 gets width 180 if anchored both ways (500 -
                        // 320), or left 400 if anchored right only (500 - 100).
                        if (c->FAnchors.Contains(akLeft))
                            nw = pw - c->FAnchorRules.x;
                        else
                            nl = pw - c->FAnchorRules.x;
                    } else if (!c->FAnchors.Contains(akLeft)) {
                        // The centre scales with the parent: 340 * 500 / 400 is 425, less half the
                        // width gives left 385. The multiplication comes first so that the integer
                        // division loses little.
                        nl = c->FAnchorRules.x * pw / c->FOriginalParentSize.x - nw / 2;
                    }
                    if (c->FAnchors.Contains(akBottom)) {
                        if (c->FAnchors.Contains(akTop))
                            nh = ph - c->FAnchorRules.y;
                        else
                            nt = ph - c->FAnchorRules.y;
                    } else if (!c->FAnchors.Contains(akTop)) {
                        nt = c->FAnchorRules.y * ph / c->FOriginalParentSize.y - nh / 2;
                    }
                    // Tells UpdateAnchorRules to leave the distances alone during this move; the
                    // undo block clears it even if SetBounds throws.
                    c->FAnchorMove = true;
                    {
                        auto undo = Finally([&] { c->FAnchorMove = false; });
                        c->SetBounds(nl, nt, nw, nh);
                    }
                }
                if (a == alNone) return;
            }
            int nw = Rect.right - Rect.left;
            // A control on the left or right keeps its own width, others are offered what is left.
            // If earlier bars have used up more than there is, the width would be negative and the
            // own one is kept. Heights work alike.
            if (nw < 0 || a == alLeft || a == alRight || a == alCustom) nw = c->FWidth;
            int nh = Rect.bottom - Rect.top;
            if (nh < 0 || a == alTop || a == alBottom || a == alCustom) nh = c->FHeight;
            int nl = Rect.left, nt = Rect.top;
            switch (a) {
                // Each bar cuts its strip from the remaining rectangle. In a client area 300 high,
                // a top bar of 30 moves the top to 30, and a bottom bar of 20 then sits at 280.
                case alTop: Rect.top += nh; break;
                case alBottom:
                    Rect.bottom -= nh;
                    nt = Rect.bottom;
                    break;
                case alLeft: Rect.left += nw; break;
                case alRight:
                    Rect.right -= nw;
                    nl = Rect.right;
                    break;
                case alCustom:
                    nl = c->FLeft;
                    nt = c->FTop;
                    CustomAlignPosition(c, nl, nt, nw, nh, Rect);
                    break;
                default: break;
            }
            c->FAnchorMove = true;
            {
                auto undo = Finally([&] { c->FAnchorMove = false; });
                c->SetBounds(nl, nt, nw, nh);
            }
            // The control may not have taken the size offered.
            if (c->FWidth != nw || c->FHeight != nh) {
                // Limits or a veto may have changed the size, so the difference returns to the
                // remaining rectangle: a top bar offered 30 that took 25 leaves the top at 25,
                // without a gap.
                switch (a) {
                    case alTop: Rect.top -= nh - c->FHeight; break;
                    case alBottom: Rect.bottom += nh - c->FHeight; break;
                    case alLeft: Rect.left -= nw - c->FWidth; break;
                    case alRight: Rect.right += nw - c->FWidth; break;
                    case alClient:
                        Rect.right += nw - c->FWidth;
                        Rect.bottom += nh - c->FHeight;
                        break;
                    default: break;
                }
            }
        };
        auto doAlign = [&](TAlign a) {
            std::vector<TControl*> list;
            // The control that caused the layout is put in the list first. Others go in front of
            // it only if they sort before it, so at an equal top or left position it gets the
            // outer place.
            if (AControl && (a == alNone || AControl->FVisible || AControl->IsDesigning()) && AControl->FAlign == a &&
                AControl->FParent == this)
                list.push_back(AControl);
            for (TControl* c : all) {
                // Hidden controls take no room, except that those without alignment are still
                // moved by their anchors, so they are in place when shown.
                if (c->FAlign != a || !(a == alNone || c->FVisible || c->IsDesigning())) continue;
                if (c == AControl) continue;
                size_t j = 0;
                while (j < list.size() && !insertBefore(c, list[j], a)) ++j;
                list.insert(list.begin() + static_cast<long>(j), c);
            }
            for (TControl* c : list) doPosition(c, a);
        };
        // The order decides who gets the corners: top and bottom bars span the full width, side
        // bars fit between them, and client controls share what is left, since they cut nothing
        // from it.
        doAlign(alTop);
        doAlign(alBottom);
        doAlign(alLeft);
        doAlign(alRight);
        doAlign(alClient);
        doAlign(alCustom);
        doAlign(alNone);
    }
    // Comes after the children have their places, because CanAutoSize measures their extent.
    AdjustSize();
}

// ---------------------------------------------------------------------------
// TWinControl: docking

void TWinControl::SetDockSite(bool Value) {
    if (FDockSite == Value) return;
    FDockSite = Value;
    // A manager exists while the control is a dock site and also uses a manager; switching either
    // off releases it. SetUseDockManager keeps the same rule from the other side.
    if (Value && FUseDockManager && !FDockManager) FDockManager = CreateDockManager();
    if (!Value) FDockManager = nullptr;
}

void TWinControl::SetUseDockManager(bool Value) {
    if (FUseDockManager == Value) return;
    FUseDockManager = Value;
    if (Value && FDockSite && !FDockManager) FDockManager = CreateDockManager();
    if (!Value) FDockManager = nullptr;
}

IntfPtr<IDockManager> TWinControl::CreateDockManager() {
    // Returns the existing manager if there is one, so calling this twice does not lose the
    // arrangement. Null means that docking works without a manager.
    if (FDockManager) return FDockManager;
    if (FDockSite && FUseDockManager) return IntfPtr<IDockManager>(new TDockTree(this));
    return nullptr;
}

void TWinControl::DockClient(TControl* Control, TAlign DropAlign) {
    if (!Control) return;
    if (!FDockManager && FDockSite && FUseDockManager) FDockManager = CreateDockManager();
    TMessage m{CM_DOCKCLIENT, reinterpret_cast<WPARAM>(Control), static_cast<LPARAM>(DropAlign), 0};
    // Docking travels as a message, so a replaced WindowProc or a subclass can step in.
    // CMDockClient does the work.
    WindowProc(m);
}

void TWinControl::CMDockClient(TMessage& Message) {
    TControl* c = reinterpret_cast<TControl*>(Message.WParam);
    if (!c) return;
    FControlState.Include(csDocking);
    {
        auto undo = Finally([&] { FControlState.Exclude(csDocking); });
        // The parent comes first: the manager sets bounds that are relative to this control.
        c->SetParent(this);
        if (FDockManager) FDockManager->InsertControl(c, static_cast<TAlign>(Message.LParam), nullptr);
    }
    Message.Result = 1;
}

void TWinControl::UndockClient(TControl* Control) {
    // The manager lets go first and spreads the remaining clients; then the control leaves the
    // parent and is left without one.
    if (FDockManager) FDockManager->RemoveControl(Control);
    if (Control && Control->GetParent() == this) Control->SetParent(nullptr);
}

// A simple dock manager that divides the site into equal strips, in the order in which the clients
// were docked. It points back to its site but does not own it or the clients.
TDockTree::TDockTree(TWinControl* DockSite) : FDockSite(DockSite) {}
TDockTree::~TDockTree() = default;

void TDockTree::EndUpdate() {
    // The arrangement is redone when the last level closes. A surplus call is brought back to 0,
    // so it does not upset later pairs.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        ResetBounds(true);
    }
}

void TDockTree::InsertControl(TControl* Control, TAlign, TControl*) {
    // Docking a control again keeps its place. The requested side does not influence the
    // arrangement.
    if (std::find(FClients.begin(), FClients.end(), Control) == FClients.end()) FClients.push_back(Control);
    ResetBounds(true);
}

void TDockTree::RemoveControl(TControl* Control) {
    FClients.erase(std::remove(FClients.begin(), FClients.end(), Control), FClients.end());
    ResetBounds(true);
}

TRect TDockTree::ZoneRect(int Index) {
    TRect site = FDockSite->GetClientRect();
    int n = static_cast<int>(FClients.size());
    if (n == 0) return site;
    // A site along the top or bottom is wide and flat, so its clients stand side by side;
    // otherwise they are stacked.
    bool horizontal = FDockSite->GetAlign() == alTop || FDockSite->GetAlign() == alBottom;
    if (horizontal) {
        int w = site.Width() / n;
        int l = site.left + Index * w;
        // The last zone takes up the rounding rest: 100 split three ways gives 0 to 33, 33 to 66
        // and 66 to 100.
        return Rect(l, site.top, Index == n - 1 ? site.right : l + w, site.bottom);
    }
    int h = site.Height() / n;
    int t = site.top + Index * h;
    return Rect(site.left, t, site.right, Index == n - 1 ? site.bottom : t + h);
}

// Keeps a strip free for the grabber, on the left in a horizontal site and at the top in a
// vertical one. PaintDockFrame fills the same strip.
void TDockTree::AdjustDockRect(TControl*, TRect& ARect) {
    if (FDockSite->GetAlign() == alTop || FDockSite->GetAlign() == alBottom)
        ARect.left += FGrabberSize;
    else
        ARect.top += FGrabberSize;
}

void TDockTree::GetControlBounds(TControl* Control, TRect& CtlBounds) {
    for (size_t i = 0; i < FClients.size(); ++i)
        if (FClients[i] == Control) {
            CtlBounds = ZoneRect(static_cast<int>(i));
            AdjustDockRect(Control, CtlBounds);
            return;
        }
    // A control that is not docked here gets its own bounds back.
    CtlBounds = Control->GetBoundsRect();
}

void TDockTree::ResetBounds(bool) {
    if (FUpdateCount > 0) return;
    for (size_t i = 0; i < FClients.size(); ++i) {
        TRect r = ZoneRect(static_cast<int>(i));
        AdjustDockRect(FClients[i], r);
        // Setting bounds asks the site for a new layout, which calls this method again through
        // AlignControls. Skipping clients that are already in place ends that circle.
        if (!(FClients[i]->GetBoundsRect() == r)) FClients[i]->SetBoundsRect(r);
    }
}

void TDockTree::PositionDockRect(TControl*, TControl*, TAlign, TRect& DockRect) { DockRect = FDockSite->GetClientRect(); }

void TDockTree::PaintDockFrame(TCanvas* Canvas, TControl*, const TRect& ARect) {
    TRect g = ARect;
    if (FDockSite->GetAlign() == alTop || FDockSite->GetAlign() == alBottom)
        g.right = g.left + FGrabberSize;
    else
        g.bottom = g.top + FGrabberSize;
    Canvas->GetBrush()->SetColor(clBtnFace);
    Canvas->FillRect(g);
}

void TDockTree::PaintSite(HDC DC) {
    if (!DC || FClients.empty()) return;
    TCanvas canvas;
    canvas.SetHandle(DC);
    for (size_t i = 0; i < FClients.size(); ++i)
        if (FClients[i]->GetVisible()) PaintDockFrame(&canvas, FClients[i], ZoneRect(static_cast<int>(i)));
    // The device context belongs to the caller, so it is detached before the local canvas is
    // destroyed.
    canvas.SetHandle(0);
}

// ---------------------------------------------------------------------------
// TCustomControl, TGraphicControl, TCustomFrame

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
    // The canvas can fetch a device context by itself, which allows drawing outside of a paint
    // message. It belongs to this control, and the destructor deletes it.
    auto* c = new TControlCanvas();
    c->SetControl(this);
    FCanvas = c;
}

// Lends a device context to the canvas for the time of one paint. The undo block detaches and
// unlocks even when painting throws, so the canvas does not keep a context that is no longer
// valid.
void PaintThroughCanvas(TCanvas* Canvas, HDC DC, const std::function<void()>& Paint) {
    Canvas->Lock();
    Canvas->SetHandle(DC);
    {
        auto undo = Finally([&] {
            Canvas->SetHandle(0);
            Canvas->Unlock();
        });
        Paint();
    }
}

TCustomControl::~TCustomControl() { delete FCanvas; }

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(HDC DC) {
    PaintThroughCanvas(FCanvas, DC, [this] { Paint(); });
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
    auto* c = new TControlCanvas();
    c->SetControl(this);
    FCanvas = c;
}

TGraphicControl::~TGraphicControl() { delete FCanvas; }

void TGraphicControl::Dispatch(TMessage& Message) {
    // The parent paints this control by performing WM_PAINT on it; TControl has no handler for
    // that message.
    if (Message.Msg == WM_PAINT) {
        WMPaint(Message);
        return;
    }
    TControl::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message) {
    // WParam carries the device context to draw in. The control has no window from which to get
    // one, so without it nothing is painted.
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    if (!dc) return;
    FCanvas->Lock();
    FCanvas->SetHandle(dc);
    {
        auto undo = Finally([&] {
            FCanvas->SetHandle(0);
            FCanvas->Unlock();
        });
        Paint();
    }
}

TCustomFrame::TCustomFrame(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    // Written to the fields directly: no window exists yet, and no layout or event should run from
    // the constructor.
    FWidth = 320;
    FHeight = 240;
}

// ---------------------------------------------------------------------------
// TControlCanvas

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* AControl) {
    if (FControl == AControl) return;
    // The device context held so far belongs to the former control's window and must go back
    // before the change.
    FreeHandle();
    FControl = AControl;
}

void TControlCanvas::FreeHandle() {
    if (FDeviceContext) {
        // The canvas lets go of the context before it is released, so nothing draws through a
        // returned handle. The window handle is kept beside it because releasing needs both.
        SetHandle(0);
        VclReleaseDC(FWindowHandle, FDeviceContext);
        FDeviceContext = 0;
        FWindowHandle = 0;
    }
}

void TControlCanvas::CreateHandle() {
    if (!FControl) return;
    if (!FDeviceContext) {
        TWinControl* w = dynamic_cast<TWinControl*>(FControl);
        // A control without a window borrows its parent's. With neither, the canvas stays without
        // a handle.
        TWinControl* host = w ? w : FControl->GetParent();
        if (!host) return;
        FWindowHandle = host->GetHandle();
        FDeviceContext = VclGetDC(FWindowHandle);
        if (!FDeviceContext) return;
        if (!w) {
            // A control without a window draws on its parent, moved and clipped to itself.
            SetViewportOrgEx(FDeviceContext, FControl->GetLeft(), FControl->GetTop(), nullptr);
            // The origin has just been moved to the control's corner, so the clip rectangle is
            // given in the control's own coordinates, starting at 0,0.
            IntersectClipRect(FDeviceContext, 0, 0, FControl->GetWidth(), FControl->GetHeight());
        }
    }
    SetHandle(FDeviceContext);
}
