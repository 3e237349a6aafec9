/*
 * Holds a JPEG in two forms that must stay in step: the file bytes in FData and the decoded pixels
 * in FBitmap, which the object owns. Loading and assigning replace both, drawing and size queries
 * use the pixels, and saving uses the bytes.
 */
#include "Jpeg.h"

#include "Pictures.h"

TJPEGImage::TJPEGImage() : FBitmap(New<TBitmap>()) { FBitmap->SetPixelFormat(pf24bit); }

TJPEGImage::~TJPEGImage() { FBitmap->Free(); }

int TJPEGImage::GetWidth() const { return FBitmap->GetWidth(); }
int TJPEGImage::GetHeight() const { return FBitmap->GetHeight(); }
bool TJPEGImage::GetEmpty() const { return FBitmap->GetEmpty(); }

void TJPEGImage::SetWidth(int) { throw EInvalidGraphic("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(int) { throw EInvalidGraphic("Cannot change the size of a JPEG image"); }

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) { FBitmap->Draw(ACanvas, Rect); }

void TJPEGImage::LoadFromData(const std::vector<uint8_t>& Data) {
    // Decoding goes into a local first, so an exception there leaves both members untouched.
    TRasterImage img = DecodeJpeg(Data.data(), Data.size());
    AssignRasterImage(FBitmap, img);
    FBitmap->SetPixelFormat(pf24bit);
    FData = Data;
    Changed(this);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
    std::vector<uint8_t> data;
    // Reading starts at the stream's current position and runs to its end; a null or exhausted
    // stream passes empty data to the decoder.
    Int64 rest = Stream ? Stream->GetSize() - Stream->GetPosition() : 0;
    if (rest > 0) {
        data.resize(size_t(rest));
        Stream->ReadBuffer(data.data(), rest);
    }
    LoadFromData(data);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
    if (FData.empty()) throw EInvalidGraphic("JPEG image is empty");
    if (Stream) Stream->WriteBuffer(FData.data(), Int64(FData.size()));
}

void TJPEGImage::Assign(TPersistent* Source) {
    if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
        if (j == this) return;
        FData = j->FData;
        // Pixels are copied along with the bytes, which avoids decoding again.
        FBitmap->Assign(j->FBitmap);
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
    if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
        b->Assign(FBitmap);
        return;
    }
    TGraphic::AssignTo(Dest);
}
