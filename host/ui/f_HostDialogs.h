// The host's own windows: the message, confirmation and question boxes, the report
// viewer, the progress window of long operations, the balloon, and the chooser of
// one entry of a list. Class-library forms with named controls, so that tests and
// scripts find their parts.
#pragma once

#include <vector>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "HostTextView.h"
#include "StdCtrls.h"
#include "Timers.h"

// The host's framed dialogs: the window system draws the title bar without its text,
// so these forms write their caption into it.
class THostDialogForm : public TForm {
public:
    using TForm::TForm;

protected:
    void WndProc(TMessage& Message) override;

private:
    void PaintCaption();
};

enum class THostMessageKind { Message, Confirm, Ask };

// A message box: the text, the detail (when there is one) in a text view under it,
// and OK (message), 确定/取消 (confirmation) or 是/否 (question).
class TfrmHostMessage : public THostDialogForm {
public:
    TfrmHostMessage(TComponent* AOwner, THostMessageKind Kind, const String& Text, const String& Detail);

    TLabel* lblText = nullptr;
    THostTextView* txtDetail = nullptr;  // nil without a detail
    TButton* btnOK = nullptr;            // message and confirmation
    TButton* btnCancel = nullptr;        // confirmation
    TButton* btnYes = nullptr;           // question
    TButton* btnNo = nullptr;            // question
    THostMessageKind GetKind() const { return FKind; }

private:
    THostMessageKind FKind;
};

// The report viewer: a scrolling read-only text and one button per caption.
class TfrmReportViewer : public THostDialogForm {
public:
    TfrmReportViewer(TComponent* AOwner, const String& Text, const std::vector<String>& Buttons, const String& Title);

    THostTextView* txtReport = nullptr;
    TPanel* pnlButtons = nullptr;
    // "btnButton1", "btnButton2", ... in the order of the captions.
    std::vector<TButton*> Buttons;
    // The 1-based number of the pressed button; 0 while none was pressed.
    int GetPressed() const { return FPressed; }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void ButtonClick(TObject* Sender);
    int FPressed = 0;
};

// The bar of the progress window: the part done, or a moving block while the end
// is not known (Max <= 0).
class THostProgressBar : public TGraphicControl {
public:
    explicit THostProgressBar(TComponent* AOwner);
    void SetProgress(int Position, int Max);
    int GetPosition() const { return FPosition; }
    int GetMax() const { return FMax; }
    // One step of the moving block.
    void Tick() { ++FPhase; }

protected:
    void Paint() override;

private:
    int FPosition = 0;
    int FMax = 0;
    int FPhase = 0;
};

// The progress window: shown without activation and disabled, so that it takes no
// input while a long operation runs.
class TfrmHostProgress : public TForm {
public:
    explicit TfrmHostProgress(TComponent* AOwner);

    TLabel* lblTitle = nullptr;
    TLabel* lblText = nullptr;
    THostProgressBar* barProgress = nullptr;

    void ShowQuietly();
    void HideQuietly();
    bool GetShowing() const { return FShowingNow; }
    // Paints it now (the operation holds the message loop).
    void PaintNow();
    int GetPaintCount() const { return FPaintCount; }

protected:
    void Paint() override;

private:
    bool FShowingNow = false;
    int FPaintCount = 0;
};

// The balloon: a small framed note at a screen point, above everything, without
// activation; it hides itself after its timeout.
class TfrmHostBalloon : public TForm {
public:
    explicit TfrmHostBalloon(TComponent* AOwner);

    TLabel* lblTitle = nullptr;
    TLabel* lblText = nullptr;
    TTimer* tmrHide = nullptr;

    // Replaces what is shown. Timeout <= 0: stays until Popdown.
    void Popup(const String& Text, const String& Title, int X, int Y, int Timeout);
    void Popdown();
    bool GetShowing() const { return FShowingNow; }

protected:
    void Paint() override;

private:
    void HideTimer(TObject* Sender);
    bool FShowingNow = false;
};

// Chooses one entry of a list: the entry's index, or -1 when cancelled.
class TfrmHostChooser : public THostDialogForm {
public:
    TfrmHostChooser(TComponent* AOwner, const String& Title, const String& Prompt, const std::vector<String>& Items);

    TLabel* lblPrompt = nullptr;
    TListBox* lstItems = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

private:
    void ItemsDblClick(TObject* Sender);
};
