// Controls: visual components with a parent, bounds, alignment and the message
// machinery of the class library. A TControl has no window of its own and is painted
// and fed mouse input by its windowed parent; a TWinControl owns a window that it
// creates on demand through CreateParams.
//
// Messages: every message a control receives goes through its WindowProc closure
// (replaceable: hooks save it, put their own, and put the old one back), whose
// default is the virtual WndProc; WndProc hands the message to Dispatch, which calls
// the handler of that message or DefaultHandler.
//
// Properties are read with GetX() and written with SetX(v); events are public closures.
#pragma once

#include <functional>
#include <vector>

#include "Components.h"
#include "Graphics.h"
#include "VclMessages.h"
#include "WinDef.h"
#include "Windows.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;  // the menus are built on these classes elsewhere
class TControlCanvas;

using TWndMethod = TEvent<TMessage&>;

// ---------------------------------------------------------------------------
// Enumerations and sets

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAlignSet = TEnumSet<TAlign>;

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TEnumSet<TAnchorKind>;

enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents,
    csNeedsBorderPaint,
    csParentBackground
};
using TControlStyle = TEnumSet<TControlStyleItem>;

enum TControlStateItem {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
    csDocking
};
using TControlState = TEnumSet<TControlStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TEnumSet<TShiftStateItem>;

// Shift state of a mouse message's key flags, and of a key message's key data.
TShiftState MouseShiftState(WPARAM Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TFormBorderStyle = TBorderStyle;

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSize = -22;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// Modal results.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;
constexpr TModalResult mrAll = mrNo + 1;
constexpr TModalResult mrNoToAll = mrAll + 1;
constexpr TModalResult mrYesToAll = mrNoToAll + 1;

// ---------------------------------------------------------------------------
// Events

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TKeyEvent = TEvent<TObject*, Word&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;
using TCanResizeEvent = TEvent<TObject*, int&, int&, bool&>;
// MousePos in client coordinates, (-1, -1) from the keyboard; Handled stops the menu.
using TContextPopupEvent = TEvent<TObject*, TPoint, bool&>;

// ---------------------------------------------------------------------------
// Size limits of a control (0 = no limit).
class TSizeConstraints : public TPersistent {
public:
    explicit TSizeConstraints(TControl* Control) : FControl(Control) {}
    int GetMinWidth() const { return FMinWidth; }
    int GetMinHeight() const { return FMinHeight; }
    int GetMaxWidth() const { return FMaxWidth; }
    int GetMaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int Value);
    void SetMinHeight(int Value);
    void SetMaxWidth(int Value);
    void SetMaxHeight(int Value);
    TNotifyEvent OnChange;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Change();
    TControl* FControl;
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// CM_HINTSHOW: LParam points at this record; a non-zero Result cancels the hint.
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint HintPos;          // screen position of the hint window's top-left corner
    int HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect;        // the hint goes when the pointer leaves this (client coordinates)
    TPoint CursorPos;        // pointer position in the control's client coordinates
    int ReshowTimeout = 0;
    int HideTimeout = 0;
    String HintStr;
    void* HintData = nullptr;
};

// ---------------------------------------------------------------------------
// TControl

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    void BeforeDestruction() override;

    // The message entry: hooks replace it and restore it; the default is WndProc.
    TWndMethod WindowProc;

    // Sends a message straight to this control's WindowProc.
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    bool HasParent() const { return FParent != nullptr; }

    // Bounds in the parent's client coordinates.
    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.left, R.top, R.Width(), R.Height()); }

    virtual TRect GetClientRect();
    int GetClientWidth() { return GetClientRect().Width(); }
    int GetClientHeight() { return GetClientRect().Height(); }
    void SetClientWidth(int Value) { SetClientSize(Value, GetClientHeight()); }
    void SetClientHeight(int Value) { SetClientSize(GetClientWidth(), Value); }
    virtual void SetClientSize(int AWidth, int AHeight);
    // Screen position of the client area's top-left corner.
    virtual TPoint GetClientOrigin();
    TPoint ClientToScreen(const TPoint& Point);
    TPoint ScreenToClient(const TPoint& Point);

    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    bool GetAutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool Value);
    TSizeConstraints* GetConstraints() const { return FConstraints; }

    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool GetEnabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* GetFont() const { return FFont; }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    // Caption and Text are one value; setting it goes through WM_SETTEXT and ends in
    // CM_TEXTCHANGED when it changed.
    String GetText();
    void SetText(const String& Value);
    String GetCaption() { return GetText(); }
    void SetCaption(const String& Value) { SetText(Value); }

    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);

    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    TControlStyle GetControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TControlState GetControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }

    bool GetMouseCapture() const;
    void SetMouseCapture(bool Value);

    virtual void Invalidate();
    // Repaints at once (opaque controls without erasing what is behind them).
    virtual void Repaint();
    void Refresh() { Repaint(); }
    virtual void Update();
    void BringToFront() { SetZOrder(true); }
    void SendToBack() { SetZOrder(false); }
    virtual void SetZOrder(bool TopMost);

    // Visible, and the parent chain is showing (for a control without a window).
    bool IsControlVisible() const;
    virtual bool Dragging() const { return false; }

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;
    TContextPopupEvent OnContextPopup;

    // The default window procedure of the control: the overridable message handling.
    virtual void WndProc(TMessage& Message);
    // Calls the handler of the message, or DefaultHandler.
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

protected:
    friend class TWinControl;

    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Resize();
    virtual bool CanResize(int& NewWidth, int& NewHeight);
    virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
    virtual void AdjustSize();
    virtual void ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);
    void DoConstrainedResize(int& NewWidth, int& NewHeight);
    virtual void Changed();
    virtual void VisibleChanging() {}
    void RequestAlign();
    // Asks the parent to align its controls after this one moved or was resized.
    virtual void UpdateAnchorRules();
    void InvalidateControl(bool IsVisible, bool IsOpaque);
    virtual bool GetTextBuf(String& Value);
    virtual void SetTextBuf(const String& Value);
    virtual void ParentColorChanged() {}

    // Message handlers (Dispatch calls them).
    virtual void WMLButtonDown(TMessage& Message);
    virtual void WMLButtonDblClk(TMessage& Message);
    virtual void WMLButtonUp(TMessage& Message);
    virtual void WMRButtonDown(TMessage& Message);
    virtual void WMRButtonUp(TMessage& Message);
    virtual void WMMButtonDown(TMessage& Message);
    virtual void WMMButtonUp(TMessage& Message);
    // The right and middle buttons only pass the press on, after the default handling.
    void OtherButtonMessage(TMessage& Message, TMouseButton Button, bool Down);
    virtual void WMMouseMove(TMessage& Message);
    virtual void WMSetText(TMessage& Message);
    virtual void WMGetText(TMessage& Message);
    virtual void WMGetTextLength(TMessage& Message);
    virtual void WMCancelMode(TMessage& Message);
    virtual void CMEnabledChanged(TMessage& Message);
    virtual void CMVisibleChanged(TMessage& Message);
    virtual void CMTextChanged(TMessage& Message);
    virtual void CMFontChanged(TMessage& Message);
    virtual void CMColorChanged(TMessage& Message);
    virtual void CMParentColorChanged(TMessage& Message);
    virtual void CMParentFontChanged(TMessage& Message);
    virtual void CMParentShowHintChanged(TMessage& Message);
    virtual void CMMouseEnter(TMessage& Message);
    virtual void CMMouseLeave(TMessage& Message);
    virtual void CMHitTest(TMessage& Message);
    virtual void CMHintShow(TMessage& Message);
    // Runs OnContextPopup, then shows PopupMenu (when it pops up by itself).
    virtual void WMContextMenu(TMessage& Message);
    virtual void DoContextPopup(const TPoint& MousePos, bool& Handled);
    void Notification(TComponent* AComponent, TOperation Operation) override;

    void SendCancelMode(TControl* Sender);
    virtual void SetParentComponent(TComponent*) {}
    void FontChanged(TObject* Sender);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    bool FAutoSize = false;
    TSizeConstraints* FConstraints;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = true;
    TFont* FFont;
    bool FParentFont = true;
    String FText;
    String FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    TComponent* FPopupMenuComponent = nullptr;  // the same object, as a component
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
    // The distances to the parent's right and bottom edges kept by akRight/akBottom.
    TPoint FAnchorRules;
    TPoint FOriginalParentSize;
    bool FAnchorMove = false;
};

// ---------------------------------------------------------------------------
// Window parameters a windowed control fills before its window is made.

struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = 0;
    void* Param = nullptr;
    WNDCLASS WindowClass;
    String WinClassName;
};

// ---------------------------------------------------------------------------
// Docking: the interface a dock site's manager offers, and the class library's
// dock tree as far as dock sites use it.

struct IDockManager : IInterface {
    TALVENOR_INTERFACE(IDockManager, IInterface, "{8B0C8F10-7A3F-4F0D-9B2A-5C1E8A6D4F21}")
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void GetControlBounds(TControl* Control, TRect& CtlBounds) = 0;
    virtual void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) = 0;
    virtual void PaintSite(HDC DC) = 0;
    virtual void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) = 0;
    virtual void RemoveControl(TControl* Control) = 0;
    virtual void ResetBounds(bool Force) = 0;
    virtual void SetReplacingControl(TControl* Control) = 0;
};

// A minimal dock tree: keeps the docked clients in order, stacks them across the
// site with a grabber strip each, and paints the grabbers.
class TDockTree : public TInterfacedObjectT<IDockManager> {
public:
    explicit TDockTree(TWinControl* DockSite);
    ~TDockTree() override;

    void BeginUpdate() override { ++FUpdateCount; }
    void EndUpdate() override;
    void GetControlBounds(TControl* Control, TRect& CtlBounds) override;
    void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) override;
    void PaintSite(HDC DC) override;
    void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) override;
    void RemoveControl(TControl* Control) override;
    void ResetBounds(bool Force) override;
    void SetReplacingControl(TControl*) override {}

    TWinControl* GetDockSite() const { return FDockSite; }
    int GetGrabberSize() const { return FGrabberSize; }
    void SetGrabberSize(int Value) { FGrabberSize = Value; }
    const std::vector<TControl*>& GetClients() const { return FClients; }

protected:
    // Takes the grabber strip off a docked client's rectangle.
    virtual void AdjustDockRect(TControl* Control, TRect& ARect);
    // Paints a docked client's grabber in ARect (the client's rectangle with its strip).
    virtual void PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect);
    // The rectangle of a client with its grabber strip.
    TRect ZoneRect(int Index);

    TWinControl* FDockSite;
    int FGrabberSize = 12;
    int FUpdateCount = 0;
    std::vector<TControl*> FClients;
};

// ---------------------------------------------------------------------------
// TWinControl

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    void BeforeDestruction() override;

    // Creates the window when it has none yet (and the parent's first).
    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != 0; }
    void HandleNeeded();
    // The window to create a control without a parent control in (0 = none).
    HWND GetParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND Value);
    void RecreateWnd();
    // Destroys the window; it is made again when next needed.
    void DestroyHandle();

    // Children without windows first, then the windowed ones, each in Z order.
    int GetControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
    TControl* GetControl(int Index) const;  // Controls[Index]
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(TControl* Control) const;
    // The child at Pos (client coordinates), topmost first.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
    // The child control of this name, or nil.
    TControl* FindChildControl(const String& ControlName);

    int GetTabOrder() const;
    void SetTabOrder(int Value);
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // Windowed children in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& List);
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    virtual void SetFocus();
    virtual bool Focused();
    virtual bool CanFocus();

    // Visible with every parent visible and the window made.
    bool GetShowing() const { return FShowing; }

    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value) { FCtl3D = Value; }
    bool GetParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }

    bool GetDockSite() const { return FDockSite; }
    void SetDockSite(bool Value);
    bool GetUseDockManager() const { return FUseDockManager; }
    void SetUseDockManager(bool Value);
    IDockManager* GetDockManager() const { return FDockManager.get(); }
    // Docks Control into this site (the docked client becomes a child).
    void DockClient(TControl* Control, TAlign DropAlign = alClient);
    void UndockClient(TControl* Control);

    // Paints the control and its children into DC at X, Y (client coordinates).
    void PaintTo(HDC DC, int X, int Y);
    void PaintTo(TCanvas* Canvas, int X, int Y) { PaintTo(Canvas->GetHandle(), X, Y); }

    void Invalidate() override;
    void Repaint() override;
    void Update() override;
    void SetZOrder(bool TopMost) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TRect GetClientRect() override;
    TPoint GetClientOrigin() override;
    void SetClientSize(int AWidth, int AHeight) override;
    // Auto-size: the size that holds the visible children (the aligned side only for
    // a control aligned to an edge); unchanged without visible children.
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;

    // Aligns the children now (unless alignment is disabled).
    void Realign();
    void DisableAlign();
    void EnableAlign();
    bool AlignDisabled() const { return FAlignLevel > 0; }

    // Broadcasts a message to every child (stops at the first non-zero Result).
    void Broadcast(TMessage& Message);
    void NotifyControls(UINT Msg);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    // The window procedure that the window system calls for every window of the
    // class library's classes; it finds the control and calls its WindowProc,
    // reporting an exception to the application.
    static LRESULT InitWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    // The control of a window of the class library, or nil.
    static TWinControl* FindControl(HWND Handle);

protected:
    friend class TControl;
    friend class TCustomForm;

    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void DestroyWnd();
    virtual void DestroyWindowHandle();
    virtual void CreateHandle();
    void UpdateShowing();
    void UpdateControlState();

    virtual void AlignControls(TControl* AControl, TRect& Rect);
    virtual void AdjustClientRect(TRect& Rect);
    virtual void AlignControl(TControl* AControl);
    // Places an alCustom child.
    virtual void CustomAlignPosition(TControl*, int&, int&, int&, int&, TRect&) {}
    virtual bool CustomAlignInsertBefore(TControl* C1, TControl* C2) { return C1->GetTop() < C2->GetTop(); }

    virtual void PaintWindow(HDC DC);
    void PaintControls(HDC DC, TControl* First);
    void PaintHandler(TMessage& Message);
    // The double-buffered path: paints into a memory bitmap, then copies it.
    void PaintBuffered(HDC DC, const TRect& Area);

    // Key events; each returns True when the key was consumed (set to 0).
    virtual bool DoKeyDown(TMessage& Message);
    virtual bool DoKeyUp(TMessage& Message);
    virtual bool DoKeyPress(TMessage& Message);
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void DoEnter();
    virtual void DoExit();

    virtual IntfPtr<IDockManager> CreateDockManager();

    // Message handlers.
    virtual void WMPaint(TMessage& Message);
    virtual void WMEraseBkgnd(TMessage& Message);
    virtual void WMNCCalcSize(TMessage& Message);
    virtual void WMNCPaint(TMessage& Message);
    virtual void WMWindowPosChanged(TMessage& Message);
    virtual void WMSize(TMessage& Message);
    virtual void WMMove(TMessage& Message);
    virtual void WMSetFocus(TMessage& Message);
    virtual void WMKillFocus(TMessage& Message);
    virtual void WMKeyDown(TMessage& Message);
    virtual void WMKeyUp(TMessage& Message);
    virtual void WMChar(TMessage& Message);
    virtual void WMSetCursor(TMessage& Message);
    void WMContextMenu(TMessage& Message) override;
    virtual void WMNCHitTest(TMessage& Message);
    virtual void WMShowWindow(TMessage& Message);
    virtual void WMNCDestroy(TMessage& Message);
    virtual void CMEnter(TMessage& Message);
    virtual void CMExit(TMessage& Message);
    virtual void CMShowingChanged(TMessage& Message);
    virtual void CMDialogKey(TMessage& Message);
    virtual void CMDockClient(TMessage& Message);
    void CMEnabledChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;

    // Mouse messages of the window that belong to a child without a window.
    bool IsControlMouseMsg(TMessage& Message);

    HWND FHandle = 0;
    HWND FParentWindow = 0;
    WNDPROC FDefWndProc = nullptr;
    std::vector<TControl*> FControls;     // children without a window, in Z order
    std::vector<TWinControl*> FWinControls;  // windowed children, in Z order
    std::vector<TWinControl*> FTabList;
    bool FTabStop = false;
    bool FShowing = false;
    bool FDoubleBuffered = false;
    int FBorderWidth = 0;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FDockSite = false;
    bool FUseDockManager = false;
    IntfPtr<IDockManager> FDockManager;
    int FAlignLevel = 0;
    int FAlignSuspendedCount = 0;
    bool FInAlign = false;
    int FCreatingCount = 0;
};

// ---------------------------------------------------------------------------
// Canvases of controls: a control canvas draws on its control's window (a control
// without a window draws on its parent's, clipped and moved to the control).

class TControlCanvas : public TCanvas {
public:
    ~TControlCanvas() override;
    TControl* GetControl() const { return FControl; }
    void SetControl(TControl* AControl);
    // Drops the device context (the next drawing takes a new one).
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    TControl* FControl = nullptr;
    HDC FDeviceContext = 0;
    HWND FWindowHandle = 0;
};

// Runs Paint with Canvas drawing on DC, and gives the DC back however Paint ends.
void PaintThroughCanvas(TCanvas* Canvas, HDC DC, const std::function<void()>& Paint);

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* GetCanvas() const { return FCanvas; }

protected:
    virtual void Paint();
    void PaintWindow(HDC DC) override;
    TCanvas* FCanvas;
};

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* GetCanvas() const { return FCanvas; }

    void Dispatch(TMessage& Message) override;

protected:
    virtual void Paint() {}
    // WM_PAINT from the parent: WParam is the device context, origin at this control.
    virtual void WMPaint(TMessage& Message);
    TCanvas* FCanvas;
};

// A control inside whose hull other controls live, placed as a unit.
class TCustomFrame : public TCustomControl {
public:
    explicit TCustomFrame(TComponent* AOwner);
};
class TFrame : public TCustomFrame {
public:
    using TCustomFrame::TCustomFrame;
};

// ---------------------------------------------------------------------------
// Helpers

// The form that a control is on (its top-level form), or nil.
TCustomForm* GetParentForm(TControl* Control);
// The control that has the mouse captured (a control without a window gets its
// parent's window capture), or nil.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control under a screen position, as the mouse messages would find it.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
TControl* FindVCLWindow(const TPoint& Pos);
// The class library's control of a window, or nil.
TWinControl* FindControl(HWND Handle);

// A window with a method as its window procedure (for timers and other
// non-visual components); DeallocateHWnd destroys it.
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);

// Window painting as the controls use it (thin wrappers over the window system's
// painting calls).
void VclInvalidateRect(HWND Wnd, const TRect* Rect, bool Erase);
void VclUpdateWindow(HWND Wnd);
HDC VclGetDC(HWND Wnd);
void VclReleaseDC(HWND Wnd, HDC DC);
// BeginPaint/EndPaint of a WM_PAINT cycle.
struct TPaintCycle {
    PAINTSTRUCT PS;
    HDC DC = 0;
    TRect Area;
};
HDC VclBeginPaint(HWND Wnd, TPaintCycle& Cycle);
void VclEndPaint(HWND Wnd, TPaintCycle& Cycle);

// ---------------------------------------------------------------------------
// What the application's hint machinery needs of a hint window. THintWindow
// derives from this; the application makes the window from its HintWindowClass.

class THintWindowBase : public TCustomControl {
public:
    explicit THintWindowBase(TComponent* AOwner) : TCustomControl(AOwner) {}
    // Shows Hint in Rect (screen coordinates).
    virtual void ActivateHint(const TRect& Rect, const String& AHint) = 0;
    virtual void ActivateHintData(const TRect& Rect, const String& AHint, void*) { ActivateHint(Rect, AHint); }
    // The size of the window for Hint, at (0, 0).
    virtual TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData) = 0;
    // Hides the window (destroys it; it is made again for the next hint).
    virtual void ReleaseHandle() { DestroyHandle(); }
};

// A hint window class: makes windows of one class; compares by that class.
struct THintWindowClass {
    using TFactory = THintWindowBase* (*)(TComponent* AOwner);
    TFactory Create = nullptr;
    const std::type_info* Type = nullptr;
    explicit operator bool() const { return Create != nullptr; }
    friend bool operator==(const THintWindowClass& a, const THintWindowClass& b) {
        if (!a.Type || !b.Type) return a.Type == b.Type;
        return *a.Type == *b.Type;
    }
};
template <class T>
THintWindowClass HintWindowClassOf() {
    return THintWindowClass{[](TComponent* AOwner) -> THintWindowBase* { return New<T>(AOwner); }, &typeid(T)};
}
