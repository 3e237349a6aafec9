#include "vrelPanel.h"

#include <algorithm>

#include "DCGuard.h"
#include "FormsImpl.h"
#include "Owned.h"
#include "SetField.h"
#include "TypInfo.h"
#include "WinGdi.h"

namespace {

const TEnumInfo kAlignmentNames{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, 0};
const TEnumInfo kPicOptionNames{"TVrelPicOption", {"poStretch"}, 0};
const TEnumInfo kAlignNames{"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}, 0};

const bool kRegistered = [] {
    RegisterPublished<TVrelPanel, void>("TVrelPanel")
        .Property("Alignment", &TVrelPanel::GetAlignment, &TVrelPanel::SetAlignment)
        .Names(kAlignmentNames)
        .Set("BackgroundOptions", &TVrelPanel::GetBackgroundOptions, &TVrelPanel::SetBackgroundOptions,
             kPicOptionNames, "TVrelPicOptions")
        .Property("Color", &TControl::GetColor, &TControl::SetColor, "TColor")
        .Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor)
        // The class library's properties that the stored forms set on panels.
        .Property("Align", &TControl::GetAlign, &TControl::SetAlign)
        .Names(kAlignNames)
        .Property("Visible", &TControl::GetVisible, &TControl::SetVisible)
        .Property("Enabled", &TControl::GetEnabled, &TControl::SetEnabled)
        .Property("Ctl3D", &TWinControl::GetCtl3D, &TWinControl::SetCtl3D)
        .Property("ParentCtl3D", &TWinControl::GetParentCtl3D, &TWinControl::SetParentCtl3D)
        .Property("BorderWidth", &TWinControl::GetBorderWidth, &TWinControl::SetBorderWidth)
        .Property("BevelWidth", &TVrelPanel::GetBevelWidth, &TVrelPanel::SetBevelWidth, "TBevelWidth")
        .Property("AlignmentVertical", &TVrelPanel::GetAlignmentVertical, &TVrelPanel::SetAlignmentVertical)
        .Property("BorderInner", &TVrelPanel::GetBorderInner, &TVrelPanel::SetBorderInner)
        .Property("BorderOuter", &TVrelPanel::GetBorderOuter, &TVrelPanel::SetBorderOuter)
        .Set("BorderSides", &TVrelPanel::GetBorderSides, &TVrelPanel::SetBorderSides, SideEnumInfo(), "TSides")
        .Property("BorderColor", &TVrelPanel::GetBorderColor, &TVrelPanel::SetBorderColor, "TColor")
        .Property("BorderHighlight", &TVrelPanel::GetBorderHighlight, &TVrelPanel::SetBorderHighlight, "TColor")
        .Property("BorderShadow", &TVrelPanel::GetBorderShadow, &TVrelPanel::SetBorderShadow, "TColor")
        .Property("FlatColor", &TVrelPanel::GetFlatColor, &TVrelPanel::SetFlatColor, "TColor")
        .Property("FlatColorAdjustment", &TVrelPanel::GetFlatColorAdjustment, &TVrelPanel::SetFlatColorAdjustment)
        .Property("FullRepaint", &TVrelPanel::GetFullRepaint, &TVrelPanel::SetFullRepaint)
        .Property("GradientColorStart", &TVrelPanel::GetGradientColorStart, &TVrelPanel::SetGradientColorStart,
                  "TColor")
        .Property("GradientColorStop", &TVrelPanel::GetGradientColorStop, &TVrelPanel::SetGradientColorStop,
                  "TColor")
        .Property("GridColor", &TVrelPanel::GetGridColor, &TVrelPanel::SetGridColor, "TColor")
        .Property("GridStyle", &TVrelPanel::GetGridStyle, &TVrelPanel::SetGridStyle)
        .Property("GridXSize", &TVrelPanel::GetGridXSize, &TVrelPanel::SetGridXSize)
        .Property("GridYSize", &TVrelPanel::GetGridYSize, &TVrelPanel::SetGridYSize)
        .Property("Locked", &TVrelPanel::GetLocked, &TVrelPanel::SetLocked)
        .Property("ShowDockClientCaptions", &TVrelPanel::GetShowDockClientCaptions,
                  &TVrelPanel::SetShowDockClientCaptions)
        .Property("ShowGrid", &TVrelPanel::GetShowGrid, &TVrelPanel::SetShowGrid)
        .Property("ThemeAware", &TVrelPanel::GetThemeAware, &TVrelPanel::SetThemeAware)
        .Property("Transparent", &TVrelPanel::GetTransparent, &TVrelPanel::SetTransparent)
        .Property("UseGradients", &TVrelPanel::GetUseGradients, &TVrelPanel::SetUseGradients)
        .Property("Caption", &TControl::GetCaption, &TControl::SetCaption, "TCaption");
    return true;
}();

// The width a frame style takes on each chosen side.
int FrameStyleWidth(TFrameStyleEx Style, int BevelWidth) {
    switch (Style) {
        case fsNone: return 0;
        case fsFlat: return 1;
        case fsStatus:
        case fsPopup: return BevelWidth;
        default: return 2;
    }
}

void ShrinkSides(TRect& R, TSides Sides, int By) {
    if (By == 0) return;
    if (Sides.Contains(sdLeft)) R.left += By;
    if (Sides.Contains(sdTop)) R.top += By;
    if (Sides.Contains(sdRight)) R.right -= By;
    if (Sides.Contains(sdBottom)) R.bottom -= By;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TVrelCustomPanel::TVrelCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    // Without csSetCaption: a panel named in code keeps an empty caption.
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csFramed,
                                  csOpaque, csReplicatable};
    FDoubleBuffered = true;
    FColor = clBtnFace;
    FParentColor = false;
    FUseDockManager = true;
    FCtl3D = false;
    FParentCtl3D = false;
    FBackgroundPicture = new TPicture;
    FEnabledMemory = new TStringList;
    FNCCanvas = new TControlCanvas;
    FNCCanvas->SetControl(this);
}

TVrelCustomPanel::~TVrelCustomPanel() {
    delete FNCCanvas;
    delete FEnabledMemory;
    delete FBackgroundPicture;
}

void TVrelCustomPanel::BeforeDestruction() {
    if (FFrameController) {
        FFrameController->UnregisterControl(this);
        FFrameController->RemoveFreeNotification(this);
        FFrameController = nullptr;
    }
    // The dock manager hooks this panel's window procedure: let it unhook while the
    // panel is whole.
    FDockManager = nullptr;
    TCustomControl::BeforeDestruction();
}

bool TVrelCustomPanel::ThemesEnabled() { return false; }

// ---------------------------------------------------------------------------
// Messages

void TVrelCustomPanel::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CM_ISTOOLCONTROL: CMIsToolControl(Message); break;
        case CM_CONTROLCHANGE:
            // A child that leaves (or is freed) must leave the Enabled memory too, or a
            // later control at the same address would take its state.
            if (Message.LParam == 0) ForgetChild(reinterpret_cast<TControl*>(Message.WParam));
            TCustomControl::Dispatch(Message);
            break;
        default: TCustomControl::Dispatch(Message); break;
    }
}

void TVrelCustomPanel::ForgetChild(TControl* Child) {
    for (int i = FEnabledMemory->Count() - 1; i >= 0; --i)
        if (FEnabledMemory->Objects(i) == Child) FEnabledMemory->Delete(i);
}

void TVrelCustomPanel::WMNCCalcSize(TMessage& Message) {
    // Both forms of the message get the same client area: the proposed rectangle of
    // the valid-rectangles form, or the window rectangle of the plain one.
    RECT* r = nullptr;
    if (Message.WParam) {
        if (auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)) r = &p->rgrc[0];
    } else {
        r = reinterpret_cast<RECT*>(Message.LParam);
    }
    if (r) {
        TRect t = *r;
        AdjustFrameRect(t, false);
        *r = t;
    }
    TCustomControl::WMNCCalcSize(Message);
    if (!Message.WParam && r && FBorderWidth > 0) {
        r->left += FBorderWidth;
        r->top += FBorderWidth;
        r->right -= FBorderWidth;
        r->bottom -= FBorderWidth;
    }
    if (r) {
        if (r->right < r->left) r->right = r->left;
        if (r->bottom < r->top) r->bottom = r->top;
    }
}

bool TVrelCustomPanel::SeeThrough() const {
    TGraphic* g = FBackgroundPicture->GetGraphic();
    return FTransparent || (g && !g->GetEmpty());
}

void TVrelCustomPanel::PaintNonClient() {
    if (!FHandle) return;
    TWindowDC dc(FHandle, TWindowDC::Whole);
    if (!dc.Dc()) return;
    FNCCanvas->SetHandle(dc.Dc());
    auto handBack = Finally([&] { FNCCanvas->SetHandle(0); });
    RECT wr{};
    GetWindowRect(FHandle, &wr);
    TRect r = Rect(0, 0, wr.right - wr.left, wr.bottom - wr.top);
    TColor parentColor = FParent ? FParent->GetColor() : FColor;
    DrawPanelFrame(FNCCanvas, r, FBorderOuter, FBorderInner, FBorderWidth, FBorderSides, FBevelWidth, FBorderColor,
                   FBorderHighlight, FBorderShadow, FFlatColor, FFlatColorAdjustment, FColor, parentColor,
                   SeeThrough());
}

void TVrelCustomPanel::WMNCPaint(TMessage& Message) {
    TCustomControl::WMNCPaint(Message);
    PaintNonClient();
    Message.Result = 0;
}

void TVrelCustomPanel::WMPaint(TMessage& Message) {
    // The window system sends WM_NCPAINT only to windows with its own frame styles;
    // a panel's frame is its own, so it is drawn with every paint of the window.
    if (Message.WParam == 0 && FHandle) {
        RECT wr{}, cr{};
        GetWindowRect(FHandle, &wr);
        ::GetClientRect(FHandle, &cr);
        if (wr.right - wr.left != cr.right || wr.bottom - wr.top != cr.bottom) PaintNonClient();
    }
    TCustomControl::WMPaint(Message);
}

void TVrelCustomPanel::WMEraseBkgnd(TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    TGraphic* g = FBackgroundPicture->GetGraphic();
    if (g && !g->GetEmpty()) {
        if (FTransparent) PaintParentBackground(this, dc, true);
        DrawBackgroundPicture(this, g, dc, FBackgroundOptions.Contains(poStretch), FTransparent);
        Message.Result = 1;
    } else if (FTransparent) {
        PaintParentBackground(this, dc, true);
        Message.Result = 1;
    } else {
        TCustomControl::WMEraseBkgnd(Message);
    }
}

void TVrelCustomPanel::WMWindowPosChanged(TMessage& Message) {
    if (FFullRepaint || !GetCaption().empty()) {
        Invalidate();
    } else if (FHandle) {
        auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
        if (wp && !(wp->flags & SWP_NOSIZE)) {
            TRect i = Rect(0, 0, FWidth, FHeight);
            AdjustFrameRect(i, true);
            bool wider = wp->cx != FWidth, higher = wp->cy != FHeight;
            auto inval = [this](const TRect& r) { InvalidateRect(FHandle, &r, TRUE); };
            if (wider) inval(Rect(i.right - 1, 0, FWidth, FHeight));
            if (higher) inval(Rect(0, i.bottom - 1, FWidth, FHeight));
            if (FBorderWidth > 0) {
                if (wider) inval(Rect(FWidth - FBorderWidth - 1, 0, FWidth, FHeight));
                if (higher) inval(Rect(0, FHeight - FBorderWidth - 1, FWidth, FHeight));
            }
        }
    }
    TCustomControl::WMWindowPosChanged(Message);
}

void TVrelCustomPanel::CMEnabledChanged(TMessage& Message) {
    TCustomControl::CMEnabledChanged(Message);
    Repaint();
    int n = GetControlCount();
    if (!FEnabled) {
        FEnabledMemory->Clear();
        for (int i = 0; i < n; ++i) {
            TControl* c = GetControl(i);
            FEnabledMemory->AddObject(c->GetEnabled() ? "1" : "0", c);
        }
        for (int i = 0; i < GetControlCount(); ++i) GetControl(i)->SetEnabled(false);
    } else {
        for (int i = 0; i < n && i < GetControlCount(); ++i) {
            TControl* c = GetControl(i);
            int k = FEnabledMemory->IndexOfObject(c);
            if (k < 0 || FEnabledMemory->Strings(k) == "1") c->SetEnabled(true);
        }
    }
}

void TVrelCustomPanel::CMTextChanged(TMessage& Message) {
    TCustomControl::CMTextChanged(Message);
    Invalidate();
}

void TVrelCustomPanel::CMMouseEnter(TMessage& Message) {
    // The class library would fire OnMouseEnter itself; the panel fires it from its
    // own step, once. The notices its children pass up count as well, so that the
    // events follow the mouse over the panel and its children alike.
    TNotifyEvent saved = OnMouseEnter;
    OnMouseEnter = nullptr;
    {
        auto restore = Finally([&] { OnMouseEnter = saved; });
        TCustomControl::CMMouseEnter(Message);
    }
    if (!IsDesigning()) MouseEnter();
}

void TVrelCustomPanel::CMMouseLeave(TMessage& Message) {
    TNotifyEvent saved = OnMouseLeave;
    OnMouseLeave = nullptr;
    {
        auto restore = Finally([&] { OnMouseLeave = saved; });
        TCustomControl::CMMouseLeave(Message);
    }
    MouseLeave();
}

void TVrelCustomPanel::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TVrelCustomPanel::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TVrelCustomPanel::CMIsToolControl(TMessage& Message) {
    if (!FLocked) Message.Result = 1;
}

void TVrelCustomPanel::CMDockClient(TMessage& Message) {
    if (!FAutoSize) {
        TCustomControl::CMDockClient(Message);
        return;
    }
    FDocking = true;
    auto done = Finally([&] { FDocking = false; });
    if (auto* c = reinterpret_cast<TControl*>(Message.WParam)) {
        int h = c->GetHeight(), w = c->GetWidth();
        switch (FAlign) {
            case alTop:
                if (FHeight == 0) SetHeight(h);
                break;
            case alBottom:
                if (FHeight == 0) TCustomControl::SetBounds(FLeft, FTop - h, FWidth, h);
                break;
            case alLeft:
                if (FWidth == 0) SetWidth(w);
                break;
            case alRight:
                if (FWidth == 0) TCustomControl::SetBounds(FLeft - w, FTop, w, FHeight);
                break;
            default: break;
        }
    }
    TCustomControl::CMDockClient(Message);
}

bool TVrelCustomPanel::CanAutoSize(int& NewWidth, int& NewHeight) {
    if (FDocking) return false;
    return TCustomControl::CanAutoSize(NewWidth, NewHeight);
}

IntfPtr<IDockManager> TVrelCustomPanel::CreateDockManager() {
    IntfPtr<IDockManager> result = FDockManager;
    if (!result && FDockSite && FUseDockManager) result = IntfPtr<IDockManager>(new TVrelPanelDockManager(this));
    FDoubleBuffered = FDoubleBuffered || static_cast<bool>(result);
    return result;
}

// ---------------------------------------------------------------------------
// Geometry

void TVrelCustomPanel::AdjustFrameRect(TRect& Rect, bool WithBorderWidth) {
    if (WithBorderWidth) {
        Rect.left += FBorderWidth;
        Rect.top += FBorderWidth;
        Rect.right -= FBorderWidth;
        Rect.bottom -= FBorderWidth;
    }
    ShrinkSides(Rect, FBorderSides, FrameStyleWidth(FBorderOuter, FBevelWidth));
    ShrinkSides(Rect, FBorderSides, FrameStyleWidth(FBorderInner, FBevelWidth));
}

void TVrelCustomPanel::GetCursorClientPos(TPoint& Point) {
    POINT p{};
    ::GetCursorPos(&p);
    Point = ScreenToClient(p);
}

void TVrelCustomPanel::GetWindowBounds(TRect& Rect) { Rect = ::Rect(0, 0, FWidth, FHeight); }

void TVrelCustomPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (FAlign == alBottom && AHeight != FHeight) ATop = ATop + FHeight - AHeight;
    if (FAlign == alRight && AWidth != FWidth) ALeft = ALeft + FWidth - AWidth;
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

TRect TVrelCustomPanel::GetClientRect() {
    if (FHandle) return TCustomControl::GetClientRect();
    // Before the window exists: what the non-client size step will leave, so that
    // children aligned early do not reach under the frame.
    TRect r = ::Rect(0, 0, FWidth, FHeight);
    AdjustFrameRect(r, true);
    return ::Rect(0, 0, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
}

void TVrelCustomPanel::AdjustClientRect(TRect& Rect) {
    TCustomControl::AdjustClientRect(Rect);
    if (FDockSite) AdjustFrameRect(Rect, false);
}

void TVrelCustomPanel::AlignControls(TControl* AControl, TRect& Rect) {
    AdjustFrameRect(Rect, false);
    TCustomControl::AlignControls(AControl, Rect);
}

// ---------------------------------------------------------------------------
// Painting

void TVrelCustomPanel::Paint() {
    TCustomControl::Paint();
    TRect r = GetClientRect();
    TGraphic* g = FBackgroundPicture->GetGraphic();
    if (!FTransparent) {
        if (FUseGradients) {
            bool themed = FThemeAware && ThemesEnabled();
            DrawGradientRect(FCanvas, r, FGradientDirection, themed ? clInactiveCaptionText : FGradientColorStart,
                             themed ? clInactiveCaption : FGradientColorStop, 1);
        } else if (!g || g->GetEmpty()) {
            FCanvas->GetBrush()->SetColor(FColor);
            FCanvas->FillRect(r);
        }
    }
    if (FShowGrid) DrawGrid(FCanvas, r);
    FCanvas->GetBrush()->SetStyle(bsClear);
    DrawCaption(r);
    FCanvas->GetBrush()->SetStyle(bsSolid);
    if (OnPaint) OnPaint(this);
}

void TVrelCustomPanel::DrawCaption(TRect R) {
    String text = GetCaption();
    if (text.empty()) return;
    FCanvas->SetFont(GetFont());
    R.left += 1;
    UINT h = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
    FCanvas->GetBrush()->SetStyle(bsClear);
    HDC dc = FCanvas->GetHandle();
    RECT calc = R;
    int th = DrawText(dc, text.c_str(), -1, &calc, h | 0x454);
    if (FAlignmentVertical == avCenter) {
        R.top = (R.bottom + R.top - th) >> 1;
        R.bottom = R.top + th;
    } else if (FAlignmentVertical == avBottom) {
        R.top = R.bottom - th - 1;
    }
    if (!FEnabled) {
        FCanvas->GetFont()->SetColor(clBtnHighlight);
        RECT moved = R;
        moved.left += 1, moved.top += 1, moved.right += 1, moved.bottom += 1;
        dc = FCanvas->GetHandle();
        DrawText(dc, text.c_str(), -1, &moved, h | 0x54);
        FCanvas->GetFont()->SetColor(clBtnShadow);
    }
    RECT out = R;
    dc = FCanvas->GetHandle();
    DrawText(dc, text.c_str(), -1, &out, h | 0x54);
}

void TVrelCustomPanel::DrawGrid(TCanvas* ACanvas, const TRect& R) {
    int cols = FGridXSize ? (R.right - R.left) / FGridXSize : 0;
    int rows = FGridYSize ? (R.bottom - R.top) / FGridYSize : 0;
    ACanvas->GetPen()->SetColor(FGridColor);
    if (FGridStyle == gsDots) {
        for (int i = 1; i <= cols; ++i)
            for (int j = 1; j <= rows; ++j)
                ACanvas->SetPixels(R.left - 1 + i * FGridXSize, R.top - 1 + j * FGridYSize, FGridColor);
        return;
    }
    bool solid = FGridStyle == gsSolidLines;
    for (int i = 1; i <= cols; ++i) {
        int x = R.left - 1 + i * FGridXSize;
        if (solid) {
            ACanvas->MoveTo(x, R.top);
            ACanvas->LineTo(x, R.bottom);
        } else {
            for (int y = R.top + 1; y < R.bottom; y += 2) ACanvas->SetPixels(x, y, FGridColor);
        }
    }
    for (int j = 1; j <= rows; ++j) {
        int y = R.top - 1 + j * FGridYSize;
        if (solid) {
            ACanvas->MoveTo(R.left, y);
            ACanvas->LineTo(R.right, y);
        } else {
            for (int x = R.left + 1; x < R.right; x += 2) ACanvas->SetPixels(x, y, FGridColor);
        }
    }
}

void TVrelCustomPanel::RedrawFrame() {
    if (!FParent || !FHandle) return;
    SetWindowPos(FHandle, 0, 0, 0, 0, 0, 0x27);
    TRect cr = GetClientRect();
    RedrawWindow(FHandle, &cr, 0, 0x501);
    // The frame is not painted by the window system (see WMPaint).
    PaintNonClient();
}

void TVrelCustomPanel::UpdateOpaque() {
    if (SeeThrough())
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
}

void TVrelCustomPanel::SetParentBackground(bool Value) {
    if (Value)
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
    if (Value)
        FControlStyle.Include(csParentBackground);
    else
        FControlStyle.Exclude(csParentBackground);
    Invalidate();
}

// ---------------------------------------------------------------------------
// Frame controller and stored forms

void TVrelCustomPanel::SetFrameController(TVrelFrameController* Value) {
    if (FFrameController == Value) return;
    if (FFrameController) {
        FFrameController->UnregisterControl(this);
        FFrameController->RemoveFreeNotification(this);
    }
    FFrameController = Value;
    if (Value) {
        Value->RegisterControl(this);
        Value->FreeNotification(this);
    }
}

void TVrelCustomPanel::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

void TVrelCustomPanel::ApplyFrameController() {
    if (!FFrameController || !FFrameController->GetFrameVisible()) return;
    FBorderOuter = FFrameController->GetFrameStyle();
    FBorderSides = FFrameController->GetFrameSides();
    FFlatColor = FFrameController->GetFrameColor();
    FFlatColorAdjustment = 0;
    SetColor(FFrameController->GetColor());
    SetParentColor(FFrameController->GetParentColor());
    FBorderHighlight = LightenColor(FColor, 100);
    FBorderShadow = DarkenColor(FColor, 50);
    Invalidate();
}

void TVrelCustomPanel::DefineProperties(TFiler* Filer) {
    Filer->DefineProperty("FrameSides", TReaderProc(&TVrelOldPropReader::SkipSet), nullptr, false);
}

// ---------------------------------------------------------------------------
// Setters

void TVrelCustomPanel::SetAlignmentVertical(TAlignmentVertical Value) {
    SetField(FAlignmentVertical, Value, [this] { Invalidate(); });
}

void TVrelCustomPanel::SetBevelWidth(TVrelBevelWidth Value) {
    SetField(FBevelWidth, Value, [this] {
        Realign();
        RedrawFrame();
    });
}

void TVrelCustomPanel::SetBorderInner(TFrameStyleEx Value) {
    SetField(FBorderInner, Value, [this] {
        Realign();
        RedrawFrame();
    });
}

void TVrelCustomPanel::SetBorderOuter(TFrameStyleEx Value) {
    SetField(FBorderOuter, Value, [this] {
        Realign();
        RedrawFrame();
    });
}

void TVrelCustomPanel::SetBorderSides(TSides Value) {
    SetField(FBorderSides, Value, [this] {
        Realign();
        RedrawFrame();
    });
}

void TVrelCustomPanel::SetBorderColor(TColor Value) {
    SetField(FBorderColor, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetBorderHighlight(TColor Value) {
    SetField(FBorderHighlight, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetBorderShadow(TColor Value) {
    SetField(FBorderShadow, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetFlatColor(TColor Value) {
    SetField(FFlatColor, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetFlatColorAdjustment(int Value) {
    SetField(FFlatColorAdjustment, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetGradientColorStart(TColor Value) {
    SetField(FGradientColorStart, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetGradientColorStop(TColor Value) {
    SetField(FGradientColorStop, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetGradientDirection(TGradientDirection Value) {
    SetField(FGradientDirection, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetGridColor(TColor Value) {
    SetField(FGridColor, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetGridStyle(TVrelGridStyle Value) {
    SetField(FGridStyle, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetGridXSize(Word Value) {
    SetField(FGridXSize, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetGridYSize(Word Value) {
    SetField(FGridYSize, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetShowGrid(bool Value) {
    SetField(FShowGrid, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetThemeAware(bool Value) {
    SetField(FThemeAware, Value, [this] { Invalidate(); });
}

void TVrelCustomPanel::SetUseGradients(bool Value) {
    SetField(FUseGradients, Value, [this] { RedrawFrame(); });
}

void TVrelCustomPanel::SetTransparent(bool Value) {
    SetField(FTransparent, Value, [this] {
        UpdateOpaque();
        Invalidate();
        for (int i = 0; i < GetControlCount(); ++i) GetControl(i)->Invalidate();
    });
}

void TVrelPanel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TVrelPanel::SetBackgroundOptions(TVrelPicOptions Value) {
    SetField(FBackgroundOptions, Value, [this] { Invalidate(); });
}

void TVrelPanel::SetBackgroundPicture(TPicture* Value) {
    FBackgroundPicture->Assign(Value);
    UpdateOpaque();
    Invalidate();
}

// ---------------------------------------------------------------------------
// TVrelPanelDockManager

TVrelPanelDockManager::TVrelPanelDockManager(TVrelCustomPanel* DockSite) : TDockTree(DockSite), FPanel(DockSite) {
    SetGrabberSize(14);
    FCaptionFont = new TFont;
    FCaptionFont->SetName("Verdana");
    FCaptionFont->SetSize(8);
    FButtonFont = new TFont;
    FButtonFont->SetName("Marlett");
    FButtonFont->SetSize(8);
    if (!DockSite->IsDesigning()) {
        FOldWndProc = DockSite->WindowProc;
        DockSite->WindowProc = TWndMethod(this, &TVrelPanelDockManager::HookWndProc);
        FHooked = true;
    }
}

TVrelPanelDockManager::~TVrelPanelDockManager() {
    if (FHooked) {
        // Only when the hook is still ours: a later hook keeps its own chain.
        if (FDockSite->WindowProc == TWndMethod(this, &TVrelPanelDockManager::HookWndProc))
            FDockSite->WindowProc = FOldWndProc;
        FOldWndProc = nullptr;
        FHooked = false;
    }
    delete FCaptionFont;
    delete FButtonFont;
}

void TVrelPanelDockManager::HookWndProc(TMessage& Message) {
    if (Message.Msg == WM_COMMAND || Message.Msg == WM_MOUSEACTIVATE) FDockSite->Invalidate();
    if (FOldWndProc) FOldWndProc(Message);
}

bool TVrelPanelDockManager::Horizontal() const {
    TAlign a = FDockSite->GetAlign();
    return a == alTop || a == alBottom;
}

void TVrelPanelDockManager::AdjustDockRect(TControl*, TRect& ARect) {
    if (Horizontal())
        ARect.left += GetGrabberSize();
    else
        ARect.top += GetGrabberSize();
}

void TVrelPanelDockManager::PaintSite(HDC DC) { TDockTree::PaintSite(DC); }

void TVrelPanelDockManager::DrawCloseGlyph(TCanvas* Canvas, const TRect& R) {
    // The symbol font's "r": a bold cross centred in the glyph cell.
    Canvas->FillRect(R);
    int size = std::min(R.right - R.left, R.bottom - R.top) - 4;
    if (size < 3) return;
    int x0 = R.left + (R.right - R.left - size) / 2, y0 = R.top + (R.bottom - R.top - size) / 2;
    TColor c = Canvas->GetFont()->GetColor();
    TPen* pen = Canvas->GetPen();
    TColor oldColor = pen->GetColor();
    int oldWidth = pen->GetWidth();
    pen->SetColor(c);
    pen->SetWidth(1);
    for (int k = 0; k < 2; ++k) {
        Canvas->MoveTo(x0 + k, y0);
        Canvas->LineTo(x0 + size + k, y0 + size);
        Canvas->MoveTo(x0 + k, y0 + size - 1);
        Canvas->LineTo(x0 + size + k, y0 - 1);
    }
    pen->SetColor(oldColor);
    pen->SetWidth(oldWidth);
}

void TVrelPanelDockManager::PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect) {
    if (!FPanel->GetShowDockClientCaptions()) {
        TDockTree::PaintDockFrame(Canvas, Control, ARect);
        return;
    }
    Canvas->SetFont(FCaptionFont);
    String caption = Control->GetCaption();
    auto* win = dynamic_cast<TWinControl*>(Control);
    bool active = !win || win->Focused();
    Canvas->GetBrush()->SetColor(active ? clActiveCaption : clInactiveCaption);
    Canvas->GetFont()->SetColor(active ? clCaptionText : clInactiveCaptionText);
    const int g = GetGrabberSize();
    if (Horizontal()) {
        TRect strip = Rect(ARect.left, ARect.top, ARect.left + g, ARect.bottom);
        DrawVerticalCaption(Canvas, caption, strip);
        Canvas->GetFont()->SetName("Marlett");
        DrawCloseGlyph(Canvas, Rect(ARect.left + 1, ARect.top + 1, ARect.left + 12, ARect.top + 12));
    } else {
        TRect strip = Rect(ARect.left, ARect.top, ARect.right, ARect.top + g);
        Canvas->TextRect(strip, strip.left + 2, strip.top, caption);
        Canvas->GetFont()->SetName("Marlett");
        DrawCloseGlyph(Canvas, Rect(ARect.right - 15, ARect.top + 1, ARect.right - 2, ARect.top + 12));
    }
}

void TVrelPanelDockManager::DrawVerticalCaption(TCanvas* Canvas, const String& Caption, const TRect& R) {
    HDC dc = Canvas->GetHandle();
    UINT saved = GetTextAlign(dc);
    SetTextAlign(dc, TA_BASELINE);
    // The canvas may change its context while it draws: the alignment goes back to
    // the one it has at the end.
    auto restore = Finally([&] { SetTextAlign(Canvas->GetHandle(), saved); });
    Canvas->GetFont()->SetHandle(CreateRotatedFont(FCaptionFont, 90));
    Canvas->GetFont()->SetColor(clCaptionText);
    Canvas->TextRect(R, R.right - 2, R.bottom - 3, Caption);
}
