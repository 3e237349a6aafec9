// The tax-authority picker of the search rows (register, withholding report, monthly
// summary): while the user types into the authority edit, a box under it lists the
// known authority names that contain the typed text (characters, case sensitive);
// Up and Down move in the list, Enter or a double click takes a name into the edit.
// The names are fetched again at every entry into the edit. Leaving the edit and the
// list without having taken a name either empties the edit, so that a query filters
// only by a name the manager knows, or keeps the text and tells the page to drop its
// authority filter. The page makes the controls in its layout and hands them over,
// with what differs between the pages, in a TTaxAuthorityPickerSetup.
#pragma once

#include <functional>

#include "Classes.h"
#include "Components.h"
#include "Controls.h"
#include "StdCtrls.h"
#include "XPQuomar.h"

enum class TPickerLeave {
    EmptyEdit,  // the edit is emptied
    KeepText,   // the text stays; OnLeftWithoutPick drops the page's filter
};

struct TTaxAuthorityPickerSetup {
    // The page's class name: the trace and log tags ("<Owner>.FilterSWJGList").
    String Owner;
    // Fills Names with every authority name; 0 = done. Empty: no source (a nil manager).
    std::function<Integer(TStrings* Names)> LoadNames;
    TXPQuomaEditEx* Edit = nullptr;
    // The drop-down arrow and the panel holding it (its width widens the box); either may be nil.
    TControl* Button = nullptr;
    TControl* ButtonBox = nullptr;
    // The box (hidden at first) and the list filling it.
    TWinControl* ListPanel = nullptr;
    TCustomListBox* List = nullptr;
    // The box moves into Host on its first showing, for good, at the top-left Place gives.
    TWinControl* Host = nullptr;
    std::function<TPoint()> Place;
    TPickerLeave Leave = TPickerLeave::EmptyEdit;
    std::function<void()> OnLeftWithoutPick;
    // False: the arrow button keeps no handler of the picker (the summary page's).
    bool ButtonOpens = true;
};

class TTaxAuthorityPicker : public TComponent {
public:
    static constexpr int ListHeight = 120;

    // Binds the handlers to the controls of Setup; the owner frees the picker.
    TTaxAuthorityPicker(TComponent* AOwner, TTaxAuthorityPickerSetup Setup);
    ~TTaxAuthorityPicker() override;

    // Every authority name as the source gave it; nil until the first entry.
    TStringList* AuthorityNames() const { return FNames; }
    // The edit holds a name taken from the list and not typed over since.
    bool Picked = false;

    void LoadSWJGList();
    void FilterSWJGList(const String& Text);
    void ShowSWJGList();
    void PickSWJG();
    void CheckSWJGExit();
    void HideList();
    // Sets the edit's text without the change handler (the list stays as it is).
    void SetTextSilently(const String& Text);

    virtual void edtZGSWJGEnter(TObject* Sender);
    virtual void edtZGSWJGChange(TObject* Sender);
    virtual void edtZGSWJGExit(TObject* Sender);
    virtual void edtZGSWJGKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    virtual void edtZGSWJGKeyPress(TObject* Sender, char& Key);
    virtual void lstSWJGExit(TObject* Sender);
    virtual void lstSWJGKeyPress(TObject* Sender, char& Key);
    virtual void lstSWJGDblClick(TObject* Sender);
    virtual void btn2Click(TObject* Sender);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Bind();
    void Unbind();
    bool ListShown() const;
    void Log(const String& Method, const String& Text) const;

    TTaxAuthorityPickerSetup F;
    TStringList* FNames = nullptr;
    bool FMoved = false;
};
