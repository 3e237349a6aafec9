// The container control of the module's forms: a windowed control whose frame
// (outer style, border rings, inner style, each on chosen sides) lives in the
// non-client area, and whose client area shows a colour, a gradient, a picture or
// the parent's painting, an optional grid and a word-wrapped caption. A disabled
// panel disables its children and gives each back its own state when enabled again.
// As a dock site it lays out its clients with captioned grabbers.
#pragma once

#include "ClassesFiler.h"
#include "Controls.h"
#include "StdCtrls.h"  // TAlignment
#include "vrelCommon.h"
#include "vrelCommonFrame.h"
#include "vrelGrafx.h"

enum TAlignmentVertical : uint8_t { avTop, avCenter, avBottom };
enum TVrelGridStyle : uint8_t { gsDots, gsDottedLines, gsSolidLines };
enum TVrelPicOption : uint8_t { poStretch };
using TVrelPicOptions = TEnumSet<TVrelPicOption>;
using TVrelBevelWidth = int;

class TVrelCustomPanel : public TCustomControl, public TFilerDefinable {
public:
    explicit TVrelCustomPanel(TComponent* AOwner);
    ~TVrelCustomPanel() override;
    void BeforeDestruction() override;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TRect GetClientRect() override;
    void DefineProperties(TFiler* Filer) override;
    void Dispatch(TMessage& Message) override;

    // Shrinks Rect by the frame's widths on BorderSides (and first by BorderWidth on
    // every side when WithBorderWidth).
    virtual void AdjustFrameRect(TRect& Rect, bool WithBorderWidth);
    virtual void GetCursorClientPos(TPoint& Point);
    virtual void GetWindowBounds(TRect& Rect);
    virtual void DrawCaption(TRect Rect);
    virtual void DrawGrid(TCanvas* ACanvas, const TRect& Rect);
    // Takes the frame of the frame controller (when it shows frames).
    virtual void ApplyFrameController();

    // Recomputes the non-client area and repaints frame and client.
    void RedrawFrame();
    void UpdateOpaque();
    void SetParentBackground(bool Value);

    TAlignment GetAlignment() const { return FAlignment; }
    TAlignmentVertical GetAlignmentVertical() const { return FAlignmentVertical; }
    virtual void SetAlignmentVertical(TAlignmentVertical Value);
    TVrelBevelWidth GetBevelWidth() const { return FBevelWidth; }
    virtual void SetBevelWidth(TVrelBevelWidth Value);
    TPicture* GetBackgroundPicture() const { return FBackgroundPicture; }
    TVrelPicOptions GetBackgroundOptions() const { return FBackgroundOptions; }
    TFrameStyleEx GetBorderInner() const { return FBorderInner; }
    virtual void SetBorderInner(TFrameStyleEx Value);
    TFrameStyleEx GetBorderOuter() const { return FBorderOuter; }
    virtual void SetBorderOuter(TFrameStyleEx Value);
    TSides GetBorderSides() const { return FBorderSides; }
    virtual void SetBorderSides(TSides Value);
    TColor GetBorderColor() const { return FBorderColor; }
    virtual void SetBorderColor(TColor Value);
    TColor GetBorderHighlight() const { return FBorderHighlight; }
    virtual void SetBorderHighlight(TColor Value);
    TColor GetBorderShadow() const { return FBorderShadow; }
    virtual void SetBorderShadow(TColor Value);
    TColor GetFlatColor() const { return FFlatColor; }
    virtual void SetFlatColor(TColor Value);
    int GetFlatColorAdjustment() const { return FFlatColorAdjustment; }
    virtual void SetFlatColorAdjustment(int Value);
    TVrelFrameController* GetFrameController() const { return FFrameController; }
    virtual void SetFrameController(TVrelFrameController* Value);
    bool GetFullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }
    TColor GetGradientColorStart() const { return FGradientColorStart; }
    virtual void SetGradientColorStart(TColor Value);
    TColor GetGradientColorStop() const { return FGradientColorStop; }
    virtual void SetGradientColorStop(TColor Value);
    TGradientDirection GetGradientDirection() const { return FGradientDirection; }
    virtual void SetGradientDirection(TGradientDirection Value);
    TColor GetGridColor() const { return FGridColor; }
    virtual void SetGridColor(TColor Value);
    TVrelGridStyle GetGridStyle() const { return FGridStyle; }
    virtual void SetGridStyle(TVrelGridStyle Value);
    Word GetGridXSize() const { return FGridXSize; }
    virtual void SetGridXSize(Word Value);
    Word GetGridYSize() const { return FGridYSize; }
    virtual void SetGridYSize(Word Value);
    bool GetLocked() const { return FLocked; }
    void SetLocked(bool Value) { FLocked = Value; }
    bool GetShowDockClientCaptions() const { return FShowDockClientCaptions; }
    void SetShowDockClientCaptions(bool Value) { FShowDockClientCaptions = Value; }
    bool GetShowGrid() const { return FShowGrid; }
    virtual void SetShowGrid(bool Value);
    bool GetThemeAware() const { return FThemeAware; }
    virtual void SetThemeAware(bool Value);
    bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool GetUseGradients() const { return FUseGradients; }
    virtual void SetUseGradients(bool Value);

    TNotifyEvent OnPaint;

    // Whether the system's visual themes are on (the classic look here).
    static bool ThemesEnabled();

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;
    void AdjustClientRect(TRect& Rect) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    IntfPtr<IDockManager> CreateDockManager() override;

    virtual void MouseEnter();
    virtual void MouseLeave();

    void WMNCCalcSize(TMessage& Message) override;
    void WMNCPaint(TMessage& Message) override;
    void WMPaint(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override;
    void WMWindowPosChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMDockClient(TMessage& Message) override;
    virtual void CMIsToolControl(TMessage& Message);

    // Draws the frame into the window's device context.
    void PaintNonClient();
    bool SeeThrough() const;

    TAlignment FAlignment = taCenter;
    TAlignmentVertical FAlignmentVertical = avCenter;
    TVrelBevelWidth FBevelWidth = 1;
    TPicture* FBackgroundPicture;
    TVrelPicOptions FBackgroundOptions;
    TFrameStyleEx FBorderInner = fsNone;
    TFrameStyleEx FBorderOuter = fsNone;
    TSides FBorderSides = AllSides;
    TColor FBorderColor = 0x8E8E8E;
    TColor FBorderHighlight = clBtnHighlight;
    TColor FBorderShadow = clBtnShadow;
    TColor FFlatColor = clBtnShadow;
    int FFlatColorAdjustment = 30;
    TVrelFrameController* FFrameController = nullptr;
    bool FFullRepaint = true;
    TColor FGradientColorStart = clWhite;
    TColor FGradientColorStop = clBtnFace;
    TGradientDirection FGradientDirection = gdHorizontalEnd;
    TColor FGridColor = clBtnShadow;
    TVrelGridStyle FGridStyle = gsDots;
    Word FGridXSize = 8;
    Word FGridYSize = 8;
    bool FLocked = false;
    bool FShowDockClientCaptions = true;
    bool FShowGrid = false;
    bool FThemeAware = true;
    bool FTransparent = false;
    bool FUseGradients = false;

private:
    void ForgetChild(TControl* Child);

    TControlCanvas* FNCCanvas;
    // The children's Enabled state as it was when the panel was disabled: "1" or
    // "0" with the child as the entry's object.
    TStringList* FEnabledMemory;
    bool FDocking = false;
};

class TVrelPanel : public TVrelCustomPanel {
public:
    explicit TVrelPanel(TComponent* AOwner) : TVrelCustomPanel(AOwner) {}
    // Invalidates even when the value is unchanged.
    void SetAlignment(TAlignment Value);
    void SetBackgroundOptions(TVrelPicOptions Value);
    // Copies Value into the panel's own picture.
    void SetBackgroundPicture(TPicture* Value);
};

// The dock manager of a dock-site panel: each client gets a 14-pixel caption strip
// with its caption and a close glyph, on the left of a top- or bottom-aligned panel
// (caption turned upward) and on top otherwise.
class TVrelPanelDockManager : public TDockTree {
public:
    explicit TVrelPanelDockManager(TVrelCustomPanel* DockSite);
    ~TVrelPanelDockManager() override;

    void PaintSite(HDC DC) override;
    TFont* GetCaptionFont() const { return FCaptionFont; }
    TFont* GetButtonFont() const { return FButtonFont; }

protected:
    void AdjustDockRect(TControl* Control, TRect& ARect) override;
    void PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect) override;
    void DrawVerticalCaption(TCanvas* Canvas, const String& Caption, const TRect& Rect);
    // Draws the close glyph's cross into Rect (the symbol font has no file here).
    void DrawCloseGlyph(TCanvas* Canvas, const TRect& Rect);

private:
    void HookWndProc(TMessage& Message);
    bool Horizontal() const;

    TVrelCustomPanel* FPanel;
    TFont* FCaptionFont;
    TFont* FButtonFont;
    TWndMethod FOldWndProc;
    bool FHooked = false;
};

TALVENOR_ENUM_INFO(TAlignmentVertical, "avTop", "avCenter", "avBottom")
TALVENOR_ENUM_INFO(TVrelGridStyle, "gsDots", "gsDottedLines", "gsSolidLines")
