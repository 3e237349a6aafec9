// Painting of the tree (header, the rows in view, check images, grid lines), its
// hit tests and cell geometry.
#include <algorithm>
#include <memory>

#include "VirtualTrees.h"

namespace {

// Paints the rows, header and cell details of the tree in client coordinates, and answers which
// node or cell part lies at a point. Both sides share the same geometry: a row starts at RowsTop()
// + FOffsetY + row * FDefaultNodeHeight, and CellRect, Indented, CheckRect and TextArea carve it
// into parts, so a change there moves the drawing and the hit areas together. Paint picks the rows
// touched by the clip and hands them to PaintRow, then draws the header, scroll bars and edges.
// While FUpdateCount is above zero, repaint requests only set FPaintPending.
constexpr int CheckImageSize = 16;  // the cell space a check image takes
constexpr int CheckBoxSize = 13;    // the drawn box inside it

// Rectangles are half-open, so two that merely touch give false. Out is written even then and may
// hold inverted edges; use it only when the result is true.
bool Intersect(TRect& Out, const TRect& A, const TRect& B) {
    Out = Rect(std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right), std::min(A.bottom, B.bottom));
    return Out.left < Out.right && Out.top < Out.bottom;
}

UINT AlignmentFlags(TAlignment A) {
    switch (A) {
        case taRightJustify: return DT_RIGHT;
        case taCenter: return DT_CENTER;
        default: return DT_LEFT;
    }
}

// Clips the canvas's context to a rectangle for one cell and puts the previous clip
// back when it goes.
class TCellClip {
public:
    // GetClipRgn copies into a region that must already exist, hence the empty one made here. It
    // returns 1 only when the context has a clip, and FHad keeps that apart from having none. The
    // new clip can only narrow the current one, so nested instances must go in reverse order, as
    // scopes do.
    TCellClip(HDC DC, const TRect& R) : FDC(DC), FSaved(CreateRectRgn(0, 0, 0, 0)) {
        FHad = GetClipRgn(DC, FSaved) == 1;
        IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
    }
    ~TCellClip() {
        // A null region removes clipping altogether, which is the earlier state when there was no
        // clip. SelectClipRgn works on a copy, so FSaved still belongs to this object and has to
        // be deleted here.
        SelectClipRgn(FDC, FHad ? FSaved : 0);
        DeleteObject(FSaved);
    }
    // A copy would restore the clip twice and delete the same region twice.
    TCellClip(const TCellClip&) = delete;
    TCellClip& operator=(const TCellClip&) = delete;

private:
    HDC FDC;
    HRGN FSaved;
    bool FHad = false;
};

// LineTo leaves out the end point, so callers pass a coordinate one past the last pixel they want
// drawn.
void Line(TCanvas* C, int X1, int Y1, int X2, int Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
}

}  // namespace

// ---------------------------------------------------------------------------

void TBaseVirtualTree::Invalidate() {
    // During a batch of updates the request is only remembered in FPaintPending, the same flag
    // that Paint and InvalidateNode set.
    if (FUpdateCount > 0) {
        FPaintPending = true;
        return;
    }
    TCustomControl::Invalidate();
}

void TBaseVirtualTree::Repaint() {
    if (FUpdateCount > 0) {
        FPaintPending = true;
        return;
    }
    TCustomControl::Repaint();
}

void TBaseVirtualTree::InvalidateNode(PVirtualNode Node) {
    if (!Node || !HandleAllocated()) return;
    if (FUpdateCount > 0) {
        FPaintPending = true;
        return;
    }
    int row = RowOf(Node);
    if (row < 0) return;
    // The sum is done in 64 bits because row times height can exceed 32 bits in a large tree.
    // Narrowing to LONG waits until the test below has dropped rows wholly under the header or
    // below the view.
    int64_t top = RowsTop() + static_cast<int64_t>(FOffsetY) + static_cast<int64_t>(row) * FDefaultNodeHeight;
    int64_t h = GetVisibleClientHeight();
    if (top + FDefaultNodeHeight <= RowsTop() || top >= h) return;
    TRect r = Rect(0, static_cast<LONG>(top), GetVisibleClientWidth(), static_cast<LONG>(top + FDefaultNodeHeight));
    VclInvalidateRect(FHandle, &r, false);
}

// The one test for whether a node has a check image. Painting, hit testing and width measuring all
// rely on it, so they reserve the same space; a null node gives false.
bool TBaseVirtualTree::ShowsCheck(PVirtualNode Node) const {
    return Node && Node->CheckType != ctNone && FOptions->GetMiscOptions().Contains(toCheckSupport);
}

int TBaseVirtualTree::MainIndent() const {
    // Rows are top-level nodes: their level is 0, plus one level for the root's lines.
    return FOptions->GetPaintOptions().Contains(toShowRoot) ? static_cast<int>(FIndent) : 0;
}

TRect TBaseVirtualTree::Indented(const TRect& Cell) const {
    TRect r = Cell;
    // In a cell narrower than the indent the left edge stops at the right edge, so the width
    // becomes zero and not negative.
    r.left = std::min<LONG>(r.right, r.left + MainIndent());
    return r;
}

// Expects a cell that has already been through Indented, as both PaintCheck and the hit test pass
// it. The 13 pixel box sits (16 - 13) / 2 = 1 pixel into its image space and is centred
// vertically: in a row 18 high it starts 2 pixels down.
TRect TBaseVirtualTree::CheckRect(const TRect& Cell) const {
    int left = Cell.left + FMargin;
    int top = Cell.top + (Cell.Height() - CheckBoxSize) / 2;
    int inset = (CheckImageSize - CheckBoxSize) / 2;
    return Bounds(left + inset, top, CheckBoxSize, CheckBoxSize);
}

// Gives the unclipped cell, which may lie far outside the view. A node without a row gives an
// empty rectangle, which GetDisplayRect recognises by its equal top and bottom. NoColumn or an
// invalid column gives the whole row, at least as wide as the view.
TRect TBaseVirtualTree::CellRect(PVirtualNode Node, TColumnIndex Column) {
    int row = RowOf(Node);
    if (row < 0) return TRect{};
    int64_t top = RowsTop() + static_cast<int64_t>(FOffsetY) + static_cast<int64_t>(row) * FDefaultNodeHeight;
    // Holding the value to half the 32-bit range leaves room to add the row height below without
    // overflow.
    top = std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2);
    TRect r;
    r.top = static_cast<LONG>(top);
    r.bottom = r.top + static_cast<LONG>(FDefaultNodeHeight);
    TVirtualTreeColumns* cols = FHeader->GetColumns();
    if (Column == NoColumn || !cols->IsValidColumn(Column)) {
        r.left = FOffsetX;
        r.right = FOffsetX + std::max(RangeX(), GetVisibleClientWidth());
    } else {
        int l, rr;
        cols->GetColumnBounds(Column, l, rr);
        r.left = l;
        r.right = rr;
    }
    return r;
}

// Text part of a cell: after the margin, the check image (main column) and the
// text margin.
static TRect TextArea(const TRect& Cell, int Margin, int TextMargin, bool WithCheck) {
    TRect r = Cell;
    r.left += Margin;
    if (WithCheck) r.left += CheckImageSize + 2;
    r.left += TextMargin;
    r.right -= TextMargin;
    if (r.right < r.left) r.right = r.left;
    return r;
}

// Without TextOnly the result is the cell; with it, the rectangle shrinks to the measured text,
// placed by the column's alignment. Unless Unclipped is set, it is then cut to the rows area, and
// a cell wholly out of view comes back empty.
TRect TBaseVirtualTree::GetDisplayRect(PVirtualNode Node, TColumnIndex Column, bool TextOnly, bool Unclipped) {
    TRect r = CellRect(Node, Column);
    if (r.bottom == r.top) return r;
    TVirtualTreeColumns* cols = FHeader->GetColumns();
    if (TextOnly) {
        TColumnIndex col = cols->IsValidColumn(Column) ? Column : NoColumn;
        bool main = col == FHeader->GetMainColumn() || cols->GetCount() == 0;
        TRect t = TextArea(main ? Indented(r) : r, FMargin, FTextMargin, main && ShowsCheck(Node));
        String text = DoGetNodeText(Node, col, ttNormal);
        // Before the window handle exists there is no window canvas to measure with, so a one
        // pixel bitmap lends its canvas. The pointer is declared out here so that the bitmap
        // outlives the measuring below.
        std::unique_ptr<TBitmap> scratch;
        TCanvas* c;
        if (HandleAllocated()) {
            c = GetCanvas();
        } else {
            scratch = std::make_unique<TBitmap>();
            scratch->SetSize(1, 1);
            c = scratch->GetCanvas();
        }
        c->GetFont()->Assign(GetFont());
        int w = text.empty() ? 0 : c->TextWidth(text);
        // Text wider than its area counts only as wide as the area, since painting cuts it with an
        // ellipsis. Centred text 30 wide in an area from 26 to 96 ends up from 26 + (70 - 30) / 2
        // = 46 to 76.
        int width = std::min<int>(w, t.Width());
        TAlignment a = col >= 0 ? cols->GetItem(col)->GetAlignment() : taLeftJustify;
        if (a == taRightJustify)
            t.left = t.right - width;
        else if (a == taCenter)
            t.left = t.left + (t.Width() - width) / 2;
        t.right = t.left + width;
        r = t;
    }
    if (!Unclipped) {
        TRect area = Rect(0, RowsTop(), GetVisibleClientWidth(), GetVisibleClientHeight());
        TRect out;
        if (!Intersect(out, r, area)) return TRect{};
        r = out;
    }
    return r;
}

// Points outside the rows area get only direction flags, which can combine (left and above, say),
// plus the column; HitNode stays unset. Inside it, a hit node has hiOnItem and one further flag
// for the part that was hit.
void TBaseVirtualTree::GetHitTestInfoAt(int X, int Y, bool, THitInfo& HitInfo) {
    HitInfo = THitInfo{};
    TVirtualTreeColumns* cols = FHeader->GetColumns();
    int w = GetVisibleClientWidth(), h = GetVisibleClientHeight();
    if (X < 0) HitInfo.HitPositions.Include(hiToLeft);
    if (X >= w) HitInfo.HitPositions.Include(hiToRight);
    if (Y < RowsTop()) HitInfo.HitPositions.Include(hiAbove);
    if (Y >= h) HitInfo.HitPositions.Include(hiBelow);
    HitInfo.HitColumn = cols->GetCount() ? cols->ColumnFromPosition(Point(X, Y)) : NoColumn;
    if (!HitInfo.HitPositions.Empty()) return;
    // This inverts the row formula. With RowsTop() 20, FOffsetY -50 and rows 18 high, Y = 30 gives
    // offset 60 and row 3, which spans 24 to 42. A negative offset is caught first, because
    // division truncates towards zero and would report row 0.
    int64_t offset = static_cast<int64_t>(Y) - RowsTop() - FOffsetY;
    PVirtualNode node = offset < 0 ? nullptr : NodeAtRow(static_cast<int>(offset / FDefaultNodeHeight));
    if (!node) {
        HitInfo.HitPositions = THitPositions(hiNowhere);
        return;
    }
    HitInfo.HitNode = node;
    HitInfo.HitPositions.Include(hiOnItem);
    TColumnIndex col = HitInfo.HitColumn;
    // The point is on a row but right of the columns, so there is no cell to examine further.
    if (cols->GetCount() > 0 && col == NoColumn) {
        HitInfo.HitPositions.Include(hiOnItemRight);
        return;
    }
    TRect cell = CellRect(node, col);
    bool main = cols->GetCount() == 0 || col == FHeader->GetMainColumn();
    // The check box is tested before the text, because it lies left of the text and would
    // otherwise be reported as indent.
    if (main && ShowsCheck(node)) {
        TRect cr = CheckRect(Indented(cell));
        if (X >= cr.left && X < cr.right && Y >= cr.top && Y < cr.bottom) {
            HitInfo.HitPositions.Include(hiOnItemCheckbox);
            return;
        }
    }
    // The unclipped rectangle is needed: clipping would move the edges of partly scrolled text,
    // and text wholly out of view would collapse to an empty rectangle at 0. Space left of
    // right-aligned or centred text counts as indent in the main column and as left of the item
    // elsewhere.
    TRect text = GetDisplayRect(node, col, true, true);
    if (X < text.left)
        HitInfo.HitPositions.Include(main ? hiOnItemIndent : hiOnItemLeft);
    else if (X < text.right)
        HitInfo.HitPositions.Include(hiOnItemLabel);
    else
        HitInfo.HitPositions.Include(hiOnItemRight);
}

// A lighter lookup by height alone. Unlike the hit test it sets no lower or sideways limit, so a Y
// below the view still maps to the row that would be there.
PVirtualNode TBaseVirtualTree::GetNodeAt(int X, int Y) const {
    (void)X;
    int64_t offset = static_cast<int64_t>(Y) - RowsTop() - FOffsetY;
    if (Y < RowsTop() || offset < 0) return nullptr;
    return NodeAtRow(static_cast<int>(offset / FDefaultNodeHeight));
}

// Finds the width at which neither a row's text nor the column title needs an ellipsis. It asks
// for the text of every top-level node, so the cost grows with the tree.
int TBaseVirtualTree::GetMaxColumnWidth(TColumnIndex Column) {
    TVirtualTreeColumns* cols = FHeader->GetColumns();
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(1, 1);
    TCanvas* c = bmp->GetCanvas();
    int best = 0;
    bool main = cols->GetCount() == 0 || Column == FHeader->GetMainColumn();
    c->GetFont()->Assign(GetFont());
    for (size_t i = 0; i < FChildren.size(); ++i) {
        PVirtualNode n = FChildren[i];
        String t = DoGetNodeText(n, Column, ttNormal);
        // These are the spaces TextArea takes, plus the indent. With both margins 4, indent 18, a
        // check image and text 50 wide: 8 + 4 + 18 + 18 + 50 = 98.
        int w = 2 * FTextMargin + FMargin + (main ? MainIndent() : 0) + (main && ShowsCheck(n) ? CheckImageSize + 2 : 0) +
                (t.empty() ? 0 : c->TextWidth(t));
        best = std::max(best, w);
    }
    if (cols->IsValidColumn(Column)) {
        TVirtualTreeColumn* col = cols->GetItem(Column);
        // The canvas is shared, so the row texts have to be measured before the header font
        // replaces theirs.
        c->GetFont()->Assign(FHeader->GetFont());
        int w = 2 * col->GetMargin() + (col->GetText().empty() ? 0 : c->TextWidth(col->GetText()));
        // PaintHeaderCell takes 12 pixels from the text for the sort glyph, so 16 leaves a little
        // to spare.
        if (FHeader->GetOptions().Contains(hoShowSortGlyphs)) w += 16;
        best = std::max(best, w);
    }
    return best;
}

// ---------------------------------------------------------------------------
// Painting

void TBaseVirtualTree::Paint() {
    if (FUpdateCount > 0) {
        FPaintPending = true;
        return;
    }
    TCanvas* C = GetCanvas();
    TRect clip = C->GetClipRect();
    TRect client = GetClientRect();
    // Rows and header stop where the bars begin.
    TRect view = Rect(0, 0, GetVisibleClientWidth(), GetVisibleClientHeight());
    int top = RowsTop();
    TRect area;
    // The rows' area starts below the header, so partly scrolled rows are cut there and cannot
    // draw into it.
    if (Intersect(area, clip, Rect(0, top, view.right, view.bottom))) {
        PaintBackground(C, area);
        int64_t h = FDefaultNodeHeight;
        // Only rows touching the area are visited. With top 20, offset -50, height 18 and an area
        // from 20 to 100, first is 50 / 18 = 2 and last is (99 - 20 + 50) / 18 = 7. The bottom
        // edge is exclusive, hence the - 1.
        int64_t first = std::max<int64_t>(0, (static_cast<int64_t>(area.top) - top - FOffsetY) / h);
        int64_t last = (static_cast<int64_t>(area.bottom) - 1 - top - FOffsetY) / h;
        // The size is made signed before 1 is taken off, so an empty tree gives -1 and the loop
        // does not run.
        last = std::min<int64_t>(last, static_cast<int64_t>(FChildren.size()) - 1);
        for (int64_t row = first; row <= last; ++row) {
            // A handler may empty the tree while it paints.
            if (static_cast<size_t>(row) >= FChildren.size()) break;
            PVirtualNode node = FChildren[static_cast<size_t>(row)];
            TRect rowRect = Rect(0, static_cast<LONG>(top + FOffsetY + row * h), view.right,
                                 static_cast<LONG>(top + FOffsetY + (row + 1) * h));
            PaintRow(C, node, rowRect, area);
        }
    }
    if (top > 0 && clip.top < top) PaintHeader(C, Rect(0, 0, view.right, std::min<LONG>(top, view.bottom)));
    PaintScrollBars(C);
    // Flat bevels: one line on each edge asked for, in the border colour.
    if (FBevelKind != bkNone && !(FBevelInner == bvNone && FBevelOuter == bvNone)) {
        C->GetPen()->SetStyle(psSolid);
        C->GetPen()->SetColor(FBevelKind == bkFlat ? FColors->GetBorderColor() : clBtnShadow);
        int r = client.right - 1, b = client.bottom - 1;
        // The extra 1 makes up for the end point that LineTo leaves out, so the corner pixels are
        // filled.
        if (FBevelEdges.Contains(beLeft)) Line(C, 0, 0, 0, b + 1);
        if (FBevelEdges.Contains(beTop)) Line(C, 0, 0, r + 1, 0);
        if (FBevelEdges.Contains(beRight)) Line(C, r, 0, r, b + 1);
        if (FBevelEdges.Contains(beBottom)) Line(C, 0, b, r + 1, b);
    }
    // The border frames the whole client area, bars included, so it is drawn last, over everything
    // else.
    if (FBorderStyle == bsSingle) {
        C->GetBrush()->SetColor(FColors->GetBorderColor());
        C->FrameRect(client);
    }
}

// Fills R with the background picture in tiles, or with the tree's colour when there is no picture
// to show. A static background keeps its tiles in place; otherwise they move with the scroll
// offsets.
void TBaseVirtualTree::PaintBackground(TCanvas* C, const TRect& R) {
    TGraphic* g = FBackground->GetGraphic();
    if (g && !g->GetEmpty() && FOptions->GetPaintOptions().Contains(toShowBackground)) {
        // Whole tiles are drawn even where they overlap the edge of R, so the clip keeps them off
        // neighbouring cells.
        TCellClip clip(C->GetHandle(), R);
        int gw = g->GetWidth(), gh = g->GetHeight();
        bool fixed = FOptions->GetPaintOptions().Contains(toStaticBackground);
        int ox = fixed ? 0 : FOffsetX % gw, oy = fixed ? RowsTop() : RowsTop() + FOffsetY % gh;
        // Starting one tile early makes up for division truncating towards zero. With gw 64 and
        // FOffsetX -100, ox is -36; for R.left 0, x0 is -100. The loop skips that tile, which ends
        // at -36, and draws from -36 on.
        int x0 = ox + ((R.left - ox) / gw - 1) * gw, y0 = oy + ((R.top - oy) / gh - 1) * gh;
        for (int y = y0; y < R.bottom; y += gh)
            for (int x = x0; x < R.right; x += gw)
                if (x + gw > R.left && y + gh > R.top) C->Draw(x, y, g);
        return;
    }
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(FColor);
    C->FillRect(R);
}

void TBaseVirtualTree::PaintGridLines(TCanvas* C, const TRect& Cell) {
    TVTPaintOptions po = FOptions->GetPaintOptions();
    bool horz = po.Contains(toShowHorzGridLines), vert = po.Contains(toShowVertGridLines);
    if (!horz && !vert) return;
    HDC dc = C->GetHandle();
    COLORREF color = static_cast<COLORREF>(ColorToRGB(FColors->GetGridLineColor()));
    bool dotted = FLineStyle == lsDotted;
    auto hline = [&](int x1, int x2, int y) {
        for (int x = x1; x < x2; x += dotted ? 2 : 1) SetPixelV(dc, x, y, color);
    };
    auto vline = [&](int x, int y1, int y2) {
        for (int y = y1; y < y2; y += dotted ? 2 : 1) SetPixelV(dc, x, y, color);
    };
    // Lines take the last pixel row and column inside the cell, so adjoining cells do not draw the
    // same line twice. Dotted lines are set pixel by pixel, every second one counted from the
    // cell's own edge.
    if (!dotted) {
        C->GetPen()->SetStyle(psSolid);
        C->GetPen()->SetColor(FColors->GetGridLineColor());
        if (horz) Line(C, Cell.left, Cell.bottom - 1, Cell.right, Cell.bottom - 1);
        if (vert) Line(C, Cell.right - 1, Cell.top, Cell.right - 1, Cell.bottom);
        return;
    }
    if (horz) hline(Cell.left, Cell.right, Cell.bottom - 1);
    if (vert) vline(Cell.right - 1, Cell.top, Cell.bottom);
}

void TBaseVirtualTree::PaintCheck(TCanvas* C, PVirtualNode Node, const TRect& Cell) {
    TRect b = CheckRect(Indented(Cell));
    bool disabled = Node->States.Contains(vsDisabled);
    bool checked = Node->CheckState == csCheckedNormal || Node->CheckState == csCheckedPressed;
    bool mixed = Node->CheckState == csMixedNormal || Node->CheckState == csMixedPressed;
    bool pressed = Node->CheckState == csUncheckedPressed || Node->CheckState == csCheckedPressed ||
                   Node->CheckState == csMixedPressed;
    TColor frame = disabled ? clGray : (FCheckImageKind == ckXP ? TColor(0x80511C) : clBtnShadow);
    TColor mark = disabled ? clGray : (FCheckImageKind == ckXP ? TColor(0x21A121) : clWindowText);
    C->GetPen()->SetStyle(psSolid);
    C->GetPen()->SetWidth(1);
    C->GetPen()->SetColor(frame);
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(pressed ? clBtnFace : clWindow);
    // A radio button returns early and shows a dot only when checked, so a mixed state looks like
    // an empty circle. The dot is inset by 4 on each side, which leaves 13 - 8 = 5 pixels.
    if (Node->CheckType == ctRadioButton) {
        C->Ellipse(b);
        if (checked) {
            C->GetPen()->SetColor(mark);
            C->GetBrush()->SetColor(mark);
            C->Ellipse(b.left + 4, b.top + 4, b.right - 4, b.bottom - 4);
        }
        return;
    }
    C->Rectangle(b);
    if (mixed) {
        C->GetBrush()->SetColor(mark);
        C->FillRect(Rect(b.left + 3, b.top + 3, b.right - 3, b.bottom - 3));
    } else if (checked) {
        C->GetPen()->SetColor(mark);
        // The tick is drawn twice, the second time one pixel lower, to make it thicker. Its long
        // stroke starts on the point that the short one leaves undrawn.
        for (int d = 0; d < 2; ++d) {
            Line(C, b.left + 3, b.top + 5 + d, b.left + 5, b.top + 7 + d);
            Line(C, b.left + 5, b.top + 7 + d, b.left + 10, b.top + 2 + d);
        }
    }
}

void TBaseVirtualTree::PaintRow(TCanvas* C, PVirtualNode Node, const TRect& RowRect, const TRect& Clip) {
    ValidateNode(Node);
    TVirtualTreeColumns* cols = FHeader->GetColumns();
    TVTPaintOptions po = FOptions->GetPaintOptions();
    TVTSelectionOptions so = FOptions->GetSelectionOptions();
    bool focused = Focused();
    bool showSelection = Node->States.Contains(vsSelected) && !po.Contains(toAlwaysHideSelection) &&
                         !(po.Contains(toHideSelection) && !focused);
    TColumnIndex mainColumn = FHeader->GetMainColumn();

    // Paints one cell in layers: background, the before handler, selection, check image, text, the
    // after handler, then grid lines. Later layers cover earlier ones, so the order matters. Cells
    // outside Clip are skipped and their handlers are not called.
    auto paintCell = [&](TColumnIndex Column, TRect Cell) {
        TRect visible;
        if (!Intersect(visible, Cell, Clip)) return;
        HDC dc = C->GetHandle();
        {
            TCellClip clip(dc, visible);
            TVirtualTreeColumn* col = Column >= 0 ? cols->GetItem(Column) : nullptr;
            C->GetPen()->SetStyle(psSolid);
            C->GetPen()->SetWidth(1);
            if (!col || col->GetOptions().Contains(coParentColor)) {
                PaintBackground(C, visible);
            } else {
                C->GetBrush()->SetStyle(bsSolid);
                C->GetBrush()->SetColor(col->GetColor());
                C->FillRect(Cell);
            }
            OnBeforeCellPaint(this, C, Node, Column, Cell);
            bool isMain = Column == mainColumn || Column == NoColumn;
            bool withCheck = isMain && ShowsCheck(Node);
            TRect text = TextArea(isMain ? Indented(Cell) : Cell, FMargin, FTextMargin, withCheck);
            if (showSelection && (so.Contains(toFullRowSelect) || isMain)) {
                // Without full row selection only the main cell is marked, from just after the
                // check image to the cell's right edge. The frame belongs to that case alone; in
                // full row mode it would put a border around each column.
                TRect sel = so.Contains(toFullRowSelect) ? Cell : Rect(text.left - FTextMargin, Cell.top, Cell.right, Cell.bottom);
                C->GetBrush()->SetStyle(bsSolid);
                C->GetBrush()->SetColor(focused ? FColors->GetFocusedSelectionColor() : FColors->GetUnfocusedSelectionColor());
                C->FillRect(sel);
                C->GetBrush()->SetColor(focused ? FColors->GetFocusedSelectionBorderColor()
                                                : FColors->GetUnfocusedSelectionBorderColor());
                if (!so.Contains(toFullRowSelect)) C->FrameRect(sel);
            }
            if (withCheck) PaintCheck(C, Node, Cell);
            String s = DoGetNodeText(Node, Column, ttNormal);
            C->GetFont()->Assign(GetFont());
            // Assign resets the font for each cell, so the highlight colour has to follow it.
            // DoPaintTextFont comes last and can still override both.
            if (showSelection && focused && (so.Contains(toFullRowSelect) || isMain)) C->GetFont()->SetColor(clHighlightText);
            DoPaintTextFont(C, Node, Column, ttNormal);
            if (!s.empty()) {
                C->GetBrush()->SetStyle(bsClear);
                HDC tdc = C->GetHandle();
                // DrawText is called on the context directly, so the background mode and the text
                // colour are set there by hand from the canvas font.
                SetBkMode(tdc, TRANSPARENT);
                SetTextColor(tdc, static_cast<COLORREF>(ColorToRGB(C->GetFont()->GetColor())));
                RECT tr = text;
                UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                             AlignmentFlags(col ? col->GetAlignment() : taLeftJustify);
                ::DrawText(tdc, s.c_str(), static_cast<int>(s.size()), &tr, flags);
            }
            C->GetBrush()->SetStyle(bsSolid);
            OnAfterCellPaint(this, C, Node, Column, Cell);
        }
        // The first clip has ended by now, which undoes clip changes made by the handlers. The
        // lines get a clip of their own and lie on top of what the handlers drew.
        TCellClip clip(dc, visible);
        PaintGridLines(C, Cell);
    };

    if (cols->GetCount() == 0) {
        paintCell(NoColumn, Rect(RowRect.left, RowRect.top, RowRect.right, RowRect.bottom));
    } else {
        // Scrolled columns first, fixed ones over them.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < cols->GetCount(); ++i) {
                TVirtualTreeColumn* col = cols->GetItem(i);
                TVTColumnOptions o = col->GetOptions();
                if (!o.Contains(coVisible) || o.Contains(coFixed) != (pass == 1)) continue;
                int l = col->GetLeft();
                paintCell(i, Rect(l, RowRect.top, l + col->GetWidth(), RowRect.bottom));
            }
        }
    }
    if (Node == FFocusedNode && focused && !po.Contains(toHideFocusRect)) {
        TRect fr = RowRect;
        if (cols->GetCount() > 0) {
            if (so.Contains(toFullRowSelect)) {
                fr.left = FOffsetX;
                fr.right = FOffsetX + cols->GetTotalWidth();
            } else {
                TColumnIndex fc = cols->IsValidColumn(FFocusedColumn) ? FFocusedColumn : mainColumn;
                int l, r;
                cols->GetColumnBounds(fc, l, r);
                fr.left = l;
                fr.right = r;
            }
        }
        TRect visible;
        if (Intersect(visible, fr, Clip)) {
            HDC dc = C->GetHandle();
            // DrawFocusRect inverts pixels using the context's text and background colours, and
            // the text drawing above left its own colour there. Black on white gives the usual
            // dotted frame.
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            TCellClip clip(dc, visible);
            // The full rectangle is passed and the clip does the cutting; passing the visible part
            // would draw false edges where the cell is scrolled off.
            DrawFocusRect(dc, &fr);
        }
    }
}

// A null Column stands for the empty stretch right of the last column, which gets a background but
// no text, glyph or drop mark.
void TBaseVirtualTree::PaintHeaderCell(TCanvas* C, TVirtualTreeColumn* Column, const TRect& R) {
    THeaderPaintInfo info;
    info.TargetCanvas = C;
    info.Column = Column;
    info.PaintRectangle = R;
    info.TextRectangle = R;
    THeaderOptions ho = FHeader->GetOptions();
    if (Column) {
        info.TextRectangle.left += Column->GetMargin();
        info.TextRectangle.right -= Column->GetMargin();
        info.IsEnabled = Column->GetOptions().Contains(coEnabled);
        info.IsDownIndex = FTrack == TTrack::HeaderDrag && FTrackColumn == Column->GetIndex();
        if (FDropColumn == Column->GetIndex()) info.DropMark = FDropAfter ? dmmRight : dmmLeft;
        info.ShowSortGlyph = ho.Contains(hoShowSortGlyphs) && FHeader->GetSortColumn() == Column->GetIndex();
        if (info.ShowSortGlyph) {
            // The glyph takes 12 pixels: a gap of 2, 8 for the triangle and 2 after it. If the
            // text would end at 96, it now ends at 84 and the triangle runs from 86 to 94.
            info.TextRectangle.right -= 12;
            info.SortGlyphPos = Point(info.TextRectangle.right + 2, R.top + (R.Height() - 6) / 2);
        }
    }
    THeaderPaintElements elements;
    // The set names the elements the owner draws itself, and the default drawing below skips
    // those. If the set is empty or there is no draw handler, it is cleared so that everything
    // gets the default look.
    if (ho.Contains(hoOwnerDraw) && OnHeaderDrawQueryElements) {
        OnHeaderDrawQueryElements(FHeader, info, elements);
        if (!elements.Empty() && OnAdvancedHeaderDraw)
            OnAdvancedHeaderDraw(FHeader, info, elements);
        else
            elements = THeaderPaintElements();
    }
    if (!elements.Contains(hpeBackground)) {
        C->GetBrush()->SetStyle(bsSolid);
        C->GetBrush()->SetColor(FHeader->GetBackground());
        C->FillRect(R);
        RECT e = R;
        HDC dc = C->GetHandle();
        switch (FHeader->GetStyle()) {
            case hsThickButtons: DrawEdge(dc, &e, EDGE_RAISED, BF_RECT); break;
            case hsPlates: DrawEdge(dc, &e, BDR_RAISEDINNER, BF_RECT); break;
            case hsFlatButtons:
            case hsXPStyle:
                C->GetPen()->SetStyle(psSolid);
                C->GetPen()->SetColor(clBtnShadow);
                Line(C, R.right - 1, R.top, R.right - 1, R.bottom);
                Line(C, R.left, R.bottom - 1, R.right, R.bottom - 1);
                break;
        }
    }
    if (!Column) return;
    if (!elements.Contains(hpeText) && !Column->GetText().empty()) {
        C->GetFont()->Assign(FHeader->GetFont());
        if (!info.IsEnabled) C->GetFont()->SetColor(clGrayText);
        C->GetBrush()->SetStyle(bsClear);
        HDC dc = C->GetHandle();
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(C->GetFont()->GetColor())));
        RECT tr = info.TextRectangle;
        const String& s = Column->GetText();
        ::DrawText(dc, s.c_str(), static_cast<int>(s.size()), &tr,
                   DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | AlignmentFlags(Column->GetAlignment()));
        C->GetBrush()->SetStyle(bsSolid);
    }
    if (info.ShowSortGlyph && !elements.Contains(hpeSortGlyph)) {
        TPoint p = info.SortGlyphPos;
        C->GetPen()->SetStyle(psSolid);
        C->GetPen()->SetColor(clBtnShadow);
        C->GetBrush()->SetStyle(bsSolid);
        C->GetBrush()->SetColor(clBtnShadow);
        // Ascending order gives a triangle pointing up, and any other direction one pointing down.
        if (FHeader->GetSortDirection() == sdAscending)
            C->Polygon({Point(p.x, p.y + 5), Point(p.x + 8, p.y + 5), Point(p.x + 4, p.y + 1)});
        else
            C->Polygon({Point(p.x, p.y + 1), Point(p.x + 8, p.y + 1), Point(p.x + 4, p.y + 5)});
    }
    if (info.DropMark != dmmNone && !elements.Contains(hpeDropMark)) {
        // Where the dragged column would go: a bar on that edge of the cell.
        C->GetBrush()->SetStyle(bsSolid);
        C->GetBrush()->SetColor(clHighlight);
        int x = info.DropMark == dmmLeft ? R.left : R.right - 2;
        C->FillRect(Rect(x, R.top, x + 2, R.bottom));
    }
}

// Fixed columns are drawn in the second pass, over the scrolled ones, in the same order as the
// cells in PaintRow.
void TBaseVirtualTree::PaintHeader(TCanvas* C, const TRect& R) {
    TVirtualTreeColumns* cols = FHeader->GetColumns();
    TCellClip clip(C->GetHandle(), R);
    int right = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < cols->GetCount(); ++i) {
            TVirtualTreeColumn* col = cols->GetItem(i);
            TVTColumnOptions o = col->GetOptions();
            if (!o.Contains(coVisible) || o.Contains(coFixed) != (pass == 1)) continue;
            int l = col->GetLeft();
            // The right edge is recorded before the visibility test, so columns scrolled out of
            // view count too. If the columns end at 240 in a header 400 wide, the filler cell
            // covers 240 to 400; with no columns it covers the full width.
            right = std::max(right, l + col->GetWidth());
            if (l + col->GetWidth() <= R.left || l >= R.right) continue;
            PaintHeaderCell(C, col, Rect(l, R.top, l + col->GetWidth(), R.bottom));
        }
    }
    if (right < R.right) PaintHeaderCell(C, nullptr, Rect(std::max<LONG>(right, R.left), R.top, R.right, R.bottom));
}
