// The JPEG picture class: decodes through the graphics layer's JPEG reader and
// draws the decoded pixels. The original file bytes are kept, so saving writes the
// same JPEG back; new JPEG data is never encoded here.
#pragma once

#include <vector>

#include "Graphics.h"

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;

    void Assign(TPersistent* Source) override;
    int GetWidth() const override;
    int GetHeight() const override;
    // The size of a JPEG picture follows its data; setting it raises EInvalidGraphic.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    bool GetEmpty() const override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    TGraphic* CreateSameClass() const override { return New<TJPEGImage>(); }

    // Malformed data raises EInvalidGraphic and leaves the picture as it was.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromData(const std::vector<uint8_t>& Data);

    // The decoded pixels (pf24bit).
    TBitmap* GetBitmap() const { return FBitmap; }

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    std::vector<uint8_t> FData;
    TBitmap* FBitmap;
};
