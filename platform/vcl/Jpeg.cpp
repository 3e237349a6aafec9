// Streams come with the runtime's stream classes; until then files are read directly.
#define TALVENOR_GRAPHICS_STREAMS 0

#include "Jpeg.h"

#include <cstdio>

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
    TRasterImage img = DecodeJpeg(Data.data(), Data.size());
    AssignRasterImage(FBitmap, img);
    FBitmap->SetPixelFormat(pf24bit);
    FData = Data;
    Changed(this);
}

void TJPEGImage::LoadFromFile(const String& FileName) {
    FILE* f = std::fopen(FileName.c_str(), "rb");
    if (!f) throw EFOpenError("Cannot open file \"" + FileName + "\"");
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    LoadFromData(data);
}

void TJPEGImage::SaveToFile(const String& FileName) {
    if (FData.empty()) throw EInvalidGraphic("JPEG image is empty");
    FILE* f = std::fopen(FileName.c_str(), "wb");
    if (!f) throw EFCreateError("Cannot create file \"" + FileName + "\"");
    bool ok = std::fwrite(FData.data(), 1, FData.size(), f) == FData.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw EWriteError("Cannot write file \"" + FileName + "\"");
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
#if TALVENOR_GRAPHICS_STREAMS
    std::vector<uint8_t> data;
    Int64 rest = Stream ? Stream->GetSize() - Stream->GetPosition() : 0;
    if (rest > 0) {
        data.resize(size_t(rest));
        Stream->ReadBuffer(data.data(), rest);
    }
    LoadFromData(data);
#else
    (void)Stream;
    throw EInvalidGraphic("JPEG image is not valid");
#endif
}

void TJPEGImage::SaveToStream(TStream* Stream) {
#if TALVENOR_GRAPHICS_STREAMS
    if (FData.empty()) throw EInvalidGraphic("JPEG image is empty");
    if (Stream) Stream->WriteBuffer(FData.data(), Int64(FData.size()));
#else
    (void)Stream;
    throw EInvalidGraphic("JPEG image is empty");
#endif
}

void TJPEGImage::Assign(TObject* Source) {
    if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
        if (j == this) return;
        FData = j->FData;
        FBitmap->Assign(j->FBitmap);
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TObject* Dest) {
    if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
        b->Assign(FBitmap);
        return;
    }
    TGraphic::AssignTo(Dest);
}
