// Dialogs of the class library, drawn by the class library itself: message boxes
// (MessageDlg, ShowMessage, and a MessageBox of the same look) and the open and save
// file dialogs. All are modal forms; a script queued into the message loop answers
// them in tests.
#pragma once

#include "ExtCtrls.h"
#include "FormsImpl.h"
#include "StdCtrls.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TEnumSet<TMsgDlgBtn>;

// A message form: the text, an icon for the kind and one button per entry of Buttons
// (named "Yes", "No", "OK", "Cancel", ...; the first is the default, the cancel one
// answers Escape). The caller shows and frees it.
TCustomForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// Shows the message form; returns the modal result of the button pressed (mrCancel
// when the form is closed otherwise).
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
// An information message with an OK button, titled with the application's title.
void ShowMessage(const String& Msg);
// The window system's MessageBox as one of these dialogs: MB_ button sets and icons,
// MB_DEFBUTTON2/3; returns IDOK, IDCANCEL, IDYES, ...
int MessageDialogBox(HWND Owner, const char* Text, const char* Caption, UINT Type);
// Routes the window system's MessageBox (and so the application's) to MessageDialogBox.
void UseMessageDialogsForMessageBox();
// The innermost dialog of this unit that is showing now, or nil.
TCustomForm* ActiveDialogForm();

// ---------------------------------------------------------------------------
// File dialogs

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden
};
using TOpenOptions = TEnumSet<TOpenOption>;

// One filter of a filter text "description|patterns|description|patterns".
struct TFileFilter {
    String Description;
    std::vector<String> Patterns;  // "*.xls", "*.*"
};
// Splits a filter text; a description without patterns is dropped.
std::vector<TFileFilter> ParseFileFilter(const String& Filter);
// True when the file name matches the pattern ("*" and "?", without case).
bool MatchesMask(const String& FileName, const String& Mask);

class TOpenDialog;

// Where a file dialog without an initial folder (nor a folder in its file name)
// starts: the folder of the file last accepted, else the home folder.
String FileDialogStartFolder();
// Forgets the last accepted folder.
void ResetFileDialogFolder();

// The form of a file dialog; its controls are public so that scripts can drive it.
class TFileDialogForm : public TForm {
public:
    TFileDialogForm(TComponent* AOwner, TOpenDialog* Dialog, bool Save);

    TLabel* lblLookIn;
    TEdit* edtFolder;
    TListBox* lstFiles;
    TLabel* lblFileName;
    TEdit* edtFileName;
    TLabel* lblFileType;
    TListBox* lstFilter;
    TButton* btnOK;
    TButton* btnCancel;

    const String& GetFolder() const { return FFolder; }
    // Lists Folder (sub-folders first, then the files that match the chosen filter).
    void SetFolder(const String& Folder);
    // What OK does: a folder name opens it; a file name is checked (existence,
    // overwrite) and ends the dialog with mrOk.
    void Accept();
    // The full name that was accepted.
    const String& GetResult() const { return FResult; }

private:
    void FilesClick(TObject* Sender);
    void FilesDblClick(TObject* Sender);
    void FilterClick(TObject* Sender);
    void OKClick(TObject* Sender);
    TOpenDialog* FDialog;
    bool FSave;
    String FFolder;
    String FResult;
    std::vector<TFileFilter> FFilters;
};

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    const String& GetTitle() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    const String& GetFilter() const { return FFilter; }
    void SetFilter(const String& Value) { FFilter = Value; }
    // 1-based; an index outside the filters selects the first one.
    int GetFilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    const String& GetFileName() const { return FFileName; }
    void SetFileName(const String& Value) { FFileName = Value; }
    const String& GetInitialDir() const { return FInitialDir; }
    void SetInitialDir(const String& Value) { FInitialDir = Value; }
    // Appended (with a dot) to a typed name without an extension.
    const String& GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
    TOpenOptions GetOptions() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    TStrings* GetFiles() const { return FFiles; }

    // Shows the dialog; true with FileName, Files and FilterIndex set when the user
    // chose a file, false (nothing changed) when cancelled.
    virtual bool Execute();
    bool Execute(HWND) { return Execute(); }
    // The dialog's form while Execute runs, else nil.
    TFileDialogForm* GetDialogForm() const { return FForm; }

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
    TCloseQueryEvent OnCanClose;

protected:
    virtual bool IsSaveDialog() const { return false; }

private:
    String FTitle;
    String FFilter;
    int FFilterIndex = 1;
    String FFileName;
    String FInitialDir;
    String FDefaultExt;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
    TStrings* FFiles;
    TFileDialogForm* FForm = nullptr;
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSaveDialog() const override { return true; }
};
