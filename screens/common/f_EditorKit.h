// What the report row editor and the shareholder line editor share: building their
// labels (and the two long hints), edits and section titles from the form tables, the
// silent text assignment, the focus when it can be given, the amount of an edit, and
// the checks of a remark and of names GBK must encode.
#pragma once

#include "ExtCtrls.h"
#include "SmoothImage.h"
#include "StdCtrls.h"
#include "XPQuomar.h"
#include "f_AmountText.h"
#include "vrelPanel.h"

namespace EditorKit {

inline constexpr TColor InkColor = TColor(0x333333);
inline constexpr TColor PlaceholderColor = TColor(0xC8C8C9);
inline constexpr TColor DerivedColor = TColor(0x469DE6);  // orange
inline constexpr TColor SectionColor = TColor(0x9B9B9B);

// The hints of the labels of tax-free income and deductible donation; a capital A
// starts a new line of the callout.
extern const char* const NoTaxHint;
extern const char* const DonateHint;

void FocusIfPossible(TWinControl* Control);

// A field label whose right edge is at Right; hand cursor and its hint. Derived
// fields' labels are bold and orange.
TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, const String& Caption, int Right, int Top,
                  const String& Hint, bool Derived = false);
TXPQuomaEdit* MakeEdit(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width,
                       const String& Text = String());
// Number input with two decimals, right-aligned, at most 20 characters, "0.00".
TXPQuomaEdit* MakeAmountEdit(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top,
                             int Width = 138);
// Read-only, no tab stop, the button face behind it; orange text for derived fields.
void MakeReadOnly(TXPQuomaEdit* Edit, bool Derived = false);
// A section title: the 23 x 23 picture, the caption and a line to Right.
TSmoothImage* MakeSection(TComponent* Owner, TWinControl* Parent, const char* ImageName, const char* LabelName,
                          const char* BevelName, const char* Picture, const String& Caption, int Top, int Right);
TXPQuomarDTPicker* MakePeriodPicker(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top);

// Sets Text without running the edit's change handler (put back also on failure);
// nothing happens when the trimmed text already equals Text, letter case ignored.
void SetEditTextSilently(TXPQuomaEditEx* Edit, const String& Text);

inline TAmount EditAmount(TXPQuomaEditEx* Edit) { return ParseAmountText(Edit->GetText()); }

// A message for a text GBK cannot encode (Template holds one %s for the character)
// or one past MaxBytes GBK bytes (LengthMessage); empty when the text is fine.
String CheckGbkText(const String& Text, const String& Template, int MaxBytes, const String& LengthMessage);

// The remark as it may be written: "项目[备注]..." messages for what the host cannot keep.
String CheckRemark(const String& Remark);

}  // namespace EditorKit
