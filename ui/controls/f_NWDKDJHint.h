// The callout hint window: while an editor is open it replaces the application's
// hint window and draws each hint as a callout (a filled body with rounded corners
// and an arrow at the pointer, anti-aliased outline) over a copy of the screen under
// it. The text breaks at the marker letter "A" and at 54 GBK bytes a line.
#pragma once

#include <vector>

#include "Forms.h"
#include "GdiPlus.h"
#include "HintWindow.h"
#include "StdCtrls.h"

// Measures and draws the hint text.
class TDrawHint : public TObject {
public:
    TDrawHint() = default;

    void SetFont(TFont* AFont) { Font = AFont; }
    void SetBackColor(TColor Color) { BackColor = Color; }
    // The ng style draws the text in its own grey.
    void SetNgStyle(bool Value) { FNgStyle = Value; }
    void Measure(TCanvas* ACanvas, const String& AText, TSize& Size);
    void HintTextOut(int X, int Y);

    int CharWidth();
    int CharHeight();
    int LineSpacing();
    int LineHeight() { return CharHeight() + LineSpacing(); }

    // The lines as they are drawn (UTF-8), empty lines included; the block height
    // is measured from the same lines.
    std::vector<String> Lines() const;

    TFont* Font = nullptr;
    String Text;  // UTF-8
    int LineBytes = 54;
    TCanvas* Canvas = nullptr;
    int BlockWidth = 0;
    int BlockHeight = 0;
    TColor BackColor = clWhite;

protected:
    int CalcWidth();
    int CalcHeight();
    int CountLines() const;
    // Cuts full lines of LineBytes bytes (53 where the last byte would start a
    // two-byte character) off S (GBK) into Out; leaves the rest in S.
    void WrapLines(std::string& S, std::vector<std::string>& Out) const;
    bool HasMarker() const;

private:
    std::vector<std::string> GbkLines() const;
    bool FNgStyle = false;
};

// The callout outline.
class TDrawFrame : public TObject {
public:
    void SetRect(const TRect& R) {
        Left = R.left;
        Top = R.top;
        Right = R.right;
        Bottom = R.bottom;
    }
    void SetDirection(uint8_t Value) { Direction = Value; }
    void SetPenColor(uint32_t Value) { PenColor = Value; }
    void SetBrushColor(uint32_t Value) { BrushColor = Value; }
    void Draw(TCanvas* Canvas);
    static uint32_t ToARGB(TColor Color, uint8_t Alpha);

    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    uint8_t Direction = 0;  // 0 arrow on top pointing up, 3 on the bottom pointing down
    uint32_t PenColor = 0;
    uint32_t BrushColor = 0;

protected:
    void GetBody(float& X, float& Y, float& W, float& H);
    void AddOutline(TGPGraphicsPath& Path, float X, float Y, float W, float H, float Radius);
    void AddArrow(TGPGraphicsPath& Path, float BodyLeft, float BodyWidth, float Edge);
};

// The hidden form whose controls hold the colours, fonts and pauses.
class Tfrm_NWDKDJHint : public TForm {
public:
    explicit Tfrm_NWDKDJHint(TComponent* AOwner);

    TLabel* lbl_Font;
    TLabel* lbl_BorderColor;
    TLabel* lbl_BgkColor;
    TLabel* lbl_ng_Font;
    TLabel* lbl_ng_BorderColor;
    TLabel* lbl_ng_BgkColor;
    TEdit* edt_HHPause;
    TEdit* edt_HintPause;

    virtual void FormCreate(TObject* Sender);

private:
    TLabel* Caption(const String& Text, int Top);
};

class TCustomHint : public THintWindow {
public:
    explicit TCustomHint(TComponent* AOwner);
    ~TCustomHint() override;
    void BeforeDestruction() override;

    // Switches the callout hints on or off for the whole application.
    static void SetCustomHints(bool Enabled, TApplicationBase* App);
    static bool GetCustomHintsEnabled() { return CustomHintsEnabled; }

    void ActivateHint(const TRect& Rect, const String& Hint) override;

    // The ng style's switch as the host gives it now; without the host's settings
    // service the classic style. Tests may answer in the host's place.
    static bool UseNgStyle();
    using TStyleQuery = bool (*)();
    static TStyleQuery StyleQuery;

    Tfrm_NWDKDJHint* Settings = nullptr;
    TDrawFrame* Frame = nullptr;
    TDrawHint* TextDrawer = nullptr;
    TBitmap* Buffer = nullptr;
    int GetTextTop() const { return FTextTop; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void NCPaint(HDC DC) override;
    void WMPrint(TMessage& Message) override;
    void PlaceWindow(TRect& Rect);
    // The settings form belongs to the application, which may free it first.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    static bool CustomHintsEnabled;
    int FTextTop = 24;
};
