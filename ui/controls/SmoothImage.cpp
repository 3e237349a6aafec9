/*
 * Fills the control's own picture with a resampled copy of another image control's picture. The
 * setters go through Changed, which marks the copy stale, tries to renew it and repaints; Paint
 * tries again, which also catches a new control size. The source is only borrowed, and
 * Notification drops it when it is freed.
 */
#include "SmoothImage.h"

#include "Owned.h"
#include "Resample.h"

namespace {

TBgraView ViewOf(TBitmap* B) {
    TBgraView V;
    V.Width = B->GetWidth();
    V.Height = B->GetHeight();
    // An empty bitmap has no row 0 to ask for. The stride below holds for 32-bit bitmaps only.
    if (V.Width <= 0 || V.Height <= 0) return TBgraView();
    V.Bits = static_cast<uint8_t*>(B->GetScanLine(0));
    V.Stride = 4 * V.Width;
    return V;
}

}  // namespace

TSmoothImage::TSmoothImage(TComponent* AOwner) : TImage(AOwner) {}

void TSmoothImage::SetDrawMethod(TDrawMethod Value) {
    if (Value == FDrawMethod) return;
    FDrawMethod = Value;
    Changed();
}

void TSmoothImage::SetSrcImage(TImage* Value) {
    if (Value == FSrcImage) return;
    if (FSrcImage) FSrcImage->RemoveFreeNotification(this);
    FSrcImage = Value;
    // Needed for Notification to hear of the source's end; otherwise FSrcImage would dangle.
    if (FSrcImage) FSrcImage->FreeNotification(this);
    Changed();
}

void TSmoothImage::Changed() {
    FNeedsResample = true;
    ResampleIfNeeded();
    Repaint();
}

void TSmoothImage::Notification(TComponent* AComponent, TOperation Operation) {
    TImage::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSrcImage) FSrcImage = nullptr;
}

void TSmoothImage::ResampleIfNeeded() {
    // Returning early leaves FNeedsResample set, so a later Paint tries again.
    if (!FSrcImage || FWidth <= 4 || FHeight <= 4) return;
    TGraphic* Source = FSrcImage->GetPicture()->GetGraphic();
    if (!Source || Source->GetEmpty() || Source->GetWidth() <= 0 || Source->GetHeight() <= 0) return;
    TGraphic* Own = FPicture->GetGraphic();
    // Resizing does not set the flag: a 160x80 picture in a control now 200x100 is found stale
    // here.
    bool Sized = Own && Own->GetWidth() == FWidth && Own->GetHeight() == FHeight;
    if (Sized && !FNeedsResample) return;

    // The source picture is read as it is; only a 32-bit bitmap is used in place.
    TOwned<TBitmap> Copy;
    TBitmap* From = dynamic_cast<TBitmap*>(Source);
    if (!From || From->GetPixelFormat() != pf32bit) {
        Copy.reset(New<TBitmap>());
        Copy->SetPixelFormat(pf32bit);
        Copy->SetSize(Source->GetWidth(), Source->GetHeight());
        Copy->GetCanvas()->Draw(0, 0, Source);
        From = Copy.get();
    }

    // Filling the own picture must not start another paint of this control.
    {
        bool WasDrawing = FDrawing;
        FDrawing = true;
        auto restore = Finally([&] { FDrawing = WasDrawing; });
        auto Result = MakeOwned<TBitmap>();
        Result->SetPixelFormat(pf32bit);
        Result->SetSize(FWidth, FHeight);
        // The enum value is the index, so TDrawMethod and ResampleFilters must keep the same
        // order.
        const TFilterRecord& F = ResampleFilters[static_cast<int>(FDrawMethod)];
        Stretch(ViewOf(From), ViewOf(Result.get()), F.Filter, F.Width);
        FPicture->SetBitmap(Result.get());
    }
    // Cleared only after success; an exception above leaves the copy marked stale.
    FNeedsResample = false;
}

void TSmoothImage::Paint() {
    ResampleIfNeeded();
    TImage::Paint();
}
