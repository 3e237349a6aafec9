// The host's read-only multi-line text view: the report viewer's text and the detail
// under a message. Lines are never wrapped; a vertical bar of its own scrolls them
// (wheel, arrow and page keys, the bar). Whole lines are selected with the mouse or
// Ctrl+A; Ctrl+C copies the selection, or everything when nothing is selected.
#pragma once

#include <algorithm>
#include <vector>

#include "Controls.h"

class THostTextView : public TCustomControl {
public:
    explicit THostTextView(TComponent* AOwner);

    // Line breaks: CR LF, LF or CR.
    void SetText(const String& Value);
    String GetText() const;
    int GetLineCount() const { return static_cast<int>(FLines.size()); }
    const String& GetLine(int Index) const { return FLines.at(static_cast<size_t>(Index)); }

    int GetTopLine() const { return FTopLine; }
    void SetTopLine(int Value);
    // Whole lines that fit into the view.
    int VisibleLines();
    int GetLineHeight();

    // The selected lines, first to last inclusive; -1 when none.
    int GetSelStart() const { return FSelFirst < 0 ? -1 : std::min(FSelFirst, FSelLast); }
    int GetSelEnd() const { return FSelFirst < 0 ? -1 : std::max(FSelFirst, FSelLast); }
    void SelectAll();
    void SelectLines(int First, int Last);
    String GetSelText() const;
    // The selection (or everything) to the clipboard as text with CR LF line ends.
    void CopyToClipboard();

    // Width of the scroll bar while one is needed.
    static constexpr int ScrollBarWidth = 14;

protected:
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Dispatch(TMessage& Message) override;
    void Resize() override;

private:
    bool NeedsBar();
    TRect TextRect();
    TRect BarRect();
    TRect ThumbRect();
    int MaxTopLine();
    int LineAt(int Y);

    std::vector<String> FLines;
    int FTopLine = 0;
    int FSelFirst = -1;
    int FSelLast = -1;
    bool FSelecting = false;
    bool FDraggingThumb = false;
    int FThumbGrabY = 0;
    int FThumbGrabTop = 0;
};
