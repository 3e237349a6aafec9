// Writes the module's picture catalogue out as PNG files, to look at: one file a
// picture, named as the catalogue names it (the dialog background, a bitmap in the
// module, is written opaque).
//
// Usage: make-pictures <folder>
#include <cstdio>

#include "f_PictureCatalogue.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures <folder>\n");
        return 2;
    }
    String dir = argv[1];
    try {
        for (const TPictureEntry& e : TPictureCatalogue::Entries()) {
            String path = dir + "/" + e.Name + ".png";
            if (e.Kind == TPictureKind::Png) {
                TPictureCatalogue::Png(e.Name)->SaveToFile(path);
            } else {
                TPNGObject* p = New<TPNGObject>();
                try {
                    p->Assign(TPictureCatalogue::Bitmap(e.Name));
                    p->SaveToFile(path);
                } catch (...) {
                    p->Free();
                    throw;
                }
                p->Free();
            }
        }
        TPictureCatalogue::Release();
    } catch (Exception& E) {
        std::fprintf(stderr, "make-pictures: %s\n", E.Message.c_str());
        return 1;
    }
    return 0;
}
