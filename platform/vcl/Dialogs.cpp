#include "Dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Owned.h"
#include "SysUtils.h"
#include "WinGdi.h"

namespace {

// The stack holds plain pointers and owns no form. As a local static it exists from the first call
// on, whatever the order in which other statics are set up.
std::vector<TCustomForm*>& OpenDialogs() {
    static std::vector<TCustomForm*> v;
    return v;
}

// Keeps a dialog on the stack of open dialogs while it is shown.
struct TDialogScope {
    explicit TDialogScope(TCustomForm* F) : Form(F) { OpenDialogs().push_back(F); }
    ~TDialogScope() {
        auto& v = OpenDialogs();
        // The form is removed by value, not by popping the last entry, so its place in the stack
        // does not matter. As a destructor this also runs when the modal loop ends with an
        // exception.
        v.erase(std::remove(v.begin(), v.end(), Form), v.end());
    }
    TCustomForm* Form;
};

const char* ButtonCaption(TMsgDlgBtn B) {
    // Indexed by the enum value, as are the tables in ButtonName and ButtonResult. A change to
    // TMsgDlgBtn needs the same change, in the same position, in all three.
    static const char* const kCaptions[] = {"是", "否", "确定", "取消", "中止", "重试", "忽略", "全部", "全否", "全是", "帮助"};
    return kCaptions[B];
}

const char* ButtonName(TMsgDlgBtn B) {
    static const char* const kNames[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll",
                                         "YesToAll", "Help"};
    return kNames[B];
}

TModalResult ButtonResult(TMsgDlgBtn B) {
    static const TModalResult kResults[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll,
                                            mrYesToAll, mrNone};
    return kResults[B];
}

const char* KindCaption(TMsgDlgType T) {
    // The last entry, for mtCustom, is empty; CreateMessageDialog then takes the application's
    // title instead.
    static const char* const kCaptions[] = {"警告", "错误", "信息", "确认", ""};
    return kCaptions[T];
}

TFont* DialogFont(TFont* F) {
    F->SetName("微软雅黑");
    // A negative height asks for the height of the characters, without the internal leading of the
    // font's cell.
    F->SetHeight(-12);
    return F;
}

// The kind's sign: a coloured disc with a letter.
class TMessageIcon : public TGraphicControl {
public:
    TMessageIcon(TComponent* AOwner, TMsgDlgType Kind) : TGraphicControl(AOwner), FKind(Kind) {
        // The size matches the fixed 32 by 32 disc that Paint draws.
        FWidth = 32;
        FHeight = 32;
    }

protected:
    void Paint() override {
        static const TColor kColors[] = {TColor(0x0000C0E0), TColor(0x000000D0), TColor(0x00D07020), TColor(0x00D07020),
                                         clNone};
        static const char* const kSigns[] = {"!", "×", "i", "?", ""};
        if (FKind == mtCustom) return;
        TCanvas* c = GetCanvas();
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(kColors[FKind]);
        c->GetPen()->SetColor(kColors[FKind]);
        c->Ellipse(0, 0, 32, 32);
        c->GetFont()->SetName("Verdana");
        c->GetFont()->SetHeight(-20);
        c->GetFont()->SetStyle(TFontStyles{fsBold});
        c->GetFont()->SetColor(clWhite);
        // The brush is cleared after the disc is filled, so that the letter is drawn without a
        // background box.
        c->GetBrush()->SetStyle(bsClear);
        TRect r{0, 0, 32, 32};
        stdctrls_detail::DrawTextOn(c, kSigns[FKind], r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

private:
    TMsgDlgType FKind;
};

TCustomForm* BuildMessageForm(const String& Msg, const String& Caption, TMsgDlgType DlgType,
                              const std::vector<TMsgDlgBtn>& Buttons, int DefaultIndex) {
    // Freed when building it fails; the caller's once it is built.
    auto held = MakeOwned<TForm>(nullptr);
    TForm* f = held.get();
    f->SetBorderStyle(bsDialog);
    f->SetPosition(poScreenCenter);
    f->SetColor(clBtnFace);
    DialogFont(f->GetFont());
    f->SetCaption(Caption);
    TLabel* text = New<TLabel>(f);
    text->SetName("Message");
    text->SetParent(f);
    text->SetWordWrap(true);
    text->SetBounds(0, 0, 360, 13);
    text->SetCaption(Msg);
    int iconW = DlgType == mtCustom ? 0 : 32 + 12;
    int textW = std::max(text->GetWidth(), 60);
    int textH = std::max(text->GetHeight(), 32);
    if (iconW) {
        auto* icon = New<TMessageIcon>(f, DlgType);
        icon->SetName("Image");
        icon->SetParent(f);
        icon->SetBounds(12, 12, 32, 32);
    }
    text->SetBounds(12 + iconW, 12 + (textH - text->GetHeight()) / 2, text->GetWidth(), text->GetHeight());
    int n = static_cast<int>(Buttons.size());
    int bw = 75, bh = 25, gap = 8;
    int buttonsW = n * bw + (n - 1) * gap;
    int clientW = std::max(12 + iconW + textW + 12, buttonsW + 24);
    int top = 12 + textH + 16;
    int x = (clientW - buttonsW) / 2;
    bool hasCancel = std::find(Buttons.begin(), Buttons.end(), mbCancel) != Buttons.end();
    for (int i = 0; i < n; ++i) {
        TMsgDlgBtn b = Buttons[static_cast<size_t>(i)];
        TButton* btn = New<TButton>(f);
        btn->SetName(ButtonName(b));
        btn->SetParent(f);
        btn->SetCaption(ButtonCaption(b));
        btn->SetModalResult(ButtonResult(b));
        btn->SetBounds(x, top, bw, bh);
        btn->SetTabOrder(i);
        if (i == DefaultIndex) {
            btn->SetDefault(true);
            f->SetActiveControl(btn);
        }
        if (b == mbCancel || (!hasCancel && (b == mbNo || (n == 1 && b == mbOK)))) btn->SetCancel(true);
        x += bw + gap;
    }
    f->SetClientSize(clientW, top + bh + 12);
    return held.release();
}

std::vector<TMsgDlgBtn> ButtonList(TMsgDlgButtons Buttons) {
    std::vector<TMsgDlgBtn> v;
    // A set has no order, so this list fixes the order of the buttons from left to right. Its
    // first match is also the default button, as CreateMessageDialog passes index 0.
    for (TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp})
        if (Buttons.Contains(b)) v.push_back(b);
    // An empty set still gets an OK button to close the dialog with.
    if (v.empty()) v.push_back(mbOK);
    return v;
}

TModalResult RunDialog(TCustomForm* F) {
    TDialogScope scope(F);
    TModalResult r = F->ShowModal();
    // A loop that ends without an answer counts as cancelled, so callers do not have to deal with
    // mrNone.
    return r == mrNone ? mrCancel : r;
}

// The message boxes own their form: it is freed however the modal loop ends.
TModalResult RunAndFree(TCustomForm* F) {
    TOwned<TCustomForm> held(F);
    return RunDialog(F);
}

}  // namespace

// The dialog opened last is the one on top; the result is null when none is open.
TCustomForm* ActiveDialogForm() { return OpenDialogs().empty() ? nullptr : OpenDialogs().back(); }

// Returns the form without showing it. The caller owns it and must free it, as MessageDlg does
// through RunAndFree.
TCustomForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
    String caption = KindCaption(DlgType);
    if (caption.empty())
        if (TApplicationBase* app = VclApplication()) caption = app->GetTitle();
    return BuildMessageForm(Msg, caption, DlgType, ButtonList(Buttons), 0);
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
    return RunAndFree(CreateMessageDialog(Msg, DlgType, Buttons));
}

void ShowMessage(const String& Msg) {
    String caption;
    if (TApplicationBase* app = VclApplication()) caption = app->GetTitle();
    RunAndFree(BuildMessageForm(Msg, caption, mtCustom, {mbOK}, 0));
}

int MessageDialogBox(HWND, const char* Text, const char* Caption, UINT Type) {
    std::vector<TMsgDlgBtn> buttons;
    // Type packs three choices: the low four bits select the buttons, the next four the icon, and
    // the four above those the default button. 0x124 gives 4 for Yes and No, 0x20 for the question
    // sign and 1 for the second button, so No is the default. Button codes not listed give a
    // single OK.
    switch (Type & 0x0F) {
        case 1: buttons = {mbOK, mbCancel}; break;
        case 2: buttons = {mbAbort, mbRetry, mbIgnore}; break;
        case 3: buttons = {mbYes, mbNo, mbCancel}; break;
        case 4: buttons = {mbYes, mbNo}; break;
        case 5: buttons = {mbRetry, mbCancel}; break;
        default: buttons = {mbOK}; break;
    }
    TMsgDlgType kind = mtCustom;
    switch (Type & 0xF0) {
        case MB_ICONERROR: kind = mtError; break;
        case MB_ICONQUESTION: kind = mtConfirmation; break;
        case MB_ICONWARNING: kind = mtWarning; break;
        case MB_ICONINFORMATION: kind = mtInformation; break;
        default: break;
    }
    int def = static_cast<int>((Type >> 8) & 0x0F);
    // A default position beyond the last button falls back to the first.
    if (def >= static_cast<int>(buttons.size())) def = 0;
    // The modal results of these buttons are the window system's answer codes.
    return RunAndFree(BuildMessageForm(Text ? Text : "", Caption ? Caption : "", kind, buttons, def));
}

void UseMessageDialogsForMessageBox() { SetMessageBoxHandler(&MessageDialogBox); }

// ---------------------------------------------------------------------------
// Filters

std::vector<TFileFilter> ParseFileFilter(const String& Filter) {
    // Splits the filter at each bar into pairs of description and patterns.
    // "Text|*.txt;*.log|All|*.*" gives Text with two patterns and All with one. Empty parts are
    // kept here, since dropping them would shift the pairing.
    std::vector<String> parts;
    size_t start = 0;
    for (;;) {
        size_t p = Filter.find('|', start);
        parts.push_back(Filter.substr(start, p == String::npos ? String::npos : p - start));
        if (p == String::npos) break;
        start = p + 1;
    }
    std::vector<TFileFilter> out;
    // The step of two with the i + 1 test drops a description left without patterns. An empty
    // filter yields one empty part and so no entries.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFileFilter f;
        f.Description = parts[i];
        size_t s = 0;
        const String& pats = parts[i + 1];
        for (;;) {
            size_t p = pats.find(';', s);
            String one = Trim(pats.substr(s, p == String::npos ? String::npos : p - s));
            if (!one.empty()) f.Patterns.push_back(one);
            if (p == String::npos) break;
            s = p + 1;
        }
        // A pair whose patterns are all blank is left out, so filter positions count only the
        // entries that remain.
        if (!f.Patterns.empty()) out.push_back(f);
    }
    return out;
}

bool MatchesMask(const String& FileName, const String& Mask) {
    String n = LowerCase(FileName), m = LowerCase(Mask);
    // "*.*" also matches names without a dot, as the file dialogs of the platform do.
    if (m == "*.*" || m == "*") return true;
    // Star holds the position of the last asterisk in the mask, and mark the place in the name up
    // to which that asterisk has matched. For "a.b.txt" and "*.txt", the first dot matches but b
    // against t fails; the asterisk then takes in more characters until ".txt" fits at the end.
    size_t ni = 0, mi = 0, star = String::npos, mark = 0;
    while (ni < n.size()) {
        if (mi < m.size() && (m[mi] == '?' || m[mi] == n[ni])) {
            ++ni;
            ++mi;
        } else if (mi < m.size() && m[mi] == '*') {
            star = mi++;
            mark = ni;
        } else if (star != String::npos) {
            // On a mismatch the last asterisk takes in one more character, and the rest of the
            // mask is tried again from there.
            mi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (mi < m.size() && m[mi] == '*') ++mi;
    // Asterisks left at the end can match nothing; any other remaining character means that the
    // name was too short.
    return mi == m.size();
}

// ---------------------------------------------------------------------------
// TFileDialogForm

TFileDialogForm::TFileDialogForm(TComponent* AOwner, TOpenDialog* Dialog, bool Save)
    : TForm(AOwner), FDialog(Dialog), FSave(Save) {
    // Builds the controls first and then fills them from Dialog, but lists no files: SetFolder has
    // to be called before the form is shown. Dialog is kept as a pointer that Accept uses, so it
    // must outlive the form.
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    DialogFont(GetFont());
    SetClientSize(480, 330);
    auto label = [this](const char* Name, const char* Caption, int X, int Y) {
        TLabel* l = New<TLabel>(this);
        l->SetName(Name);
        l->SetParent(this);
        l->SetCaption(Caption);
        l->SetLeft(X);
        l->SetTop(Y);
        return l;
    };
    lblLookIn = label("lblLookIn", "查找范围:", 12, 15);
    edtFolder = New<TEdit>(this);
    edtFolder->SetName("edtFolder");
    edtFolder->SetParent(this);
    edtFolder->SetReadOnly(true);
    edtFolder->SetTabStop(false);
    edtFolder->SetBounds(84, 12, 384, 21);
    lstFiles = New<TListBox>(this);
    lstFiles->SetName("lstFiles");
    lstFiles->SetParent(this);
    lstFiles->SetBounds(12, 42, 456, 190);
    lstFiles->SetItemHeight(17);
    lstFiles->OnClick = TNotifyEvent(this, &TFileDialogForm::FilesClick);
    lstFiles->OnDblClick = TNotifyEvent(this, &TFileDialogForm::FilesDblClick);
    lblFileName = label("lblFileName", "文件名:", 12, 247);
    edtFileName = New<TEdit>(this);
    edtFileName->SetName("edtFileName");
    edtFileName->SetParent(this);
    edtFileName->SetBounds(84, 244, 300, 21);
    lblFileType = label("lblFileType", "文件类型:", 12, 277);
    lstFilter = New<TListBox>(this);
    lstFilter->SetName("lstFilter");
    lstFilter->SetParent(this);
    lstFilter->SetBounds(84, 274, 300, 44);
    lstFilter->SetItemHeight(17);
    lstFilter->OnClick = TNotifyEvent(this, &TFileDialogForm::FilterClick);
    btnOK = New<TButton>(this);
    btnOK->SetName("btnOK");
    btnOK->SetParent(this);
    btnOK->SetCaption(Save ? "保存" : "打开");
    btnOK->SetDefault(true);
    btnOK->SetBounds(393, 242, 75, 25);
    btnOK->OnClick = TNotifyEvent(this, &TFileDialogForm::OKClick);
    btnCancel = New<TButton>(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetParent(this);
    btnCancel->SetCaption("取消");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetBounds(393, 274, 75, 25);

    String title = Dialog->GetTitle();
    SetCaption(title.empty() ? (Save ? "另存为" : "打开") : title);
    FFilters = ParseFileFilter(Dialog->GetFilter());
    for (const TFileFilter& f : FFilters) lstFilter->GetItems()->Add(f.Description);
    int idx = Dialog->GetFilterIndex();
    // The dialog counts filters from 1 and the list box from 0. An index out of range selects the
    // first filter.
    if (idx < 1 || idx > static_cast<int>(FFilters.size())) idx = 1;
    if (!FFilters.empty()) lstFilter->SetItemIndex(idx - 1);
    edtFileName->SetText(ExtractFileName(Dialog->GetFileName()));
    SetActiveControl(edtFileName);
}

// Shows folders in square brackets ahead of the files, and the click handlers tell folders by
// those brackets. The filter applies to files only, so that every folder listed can still be
// entered.
void TFileDialogForm::SetFolder(const String& Folder) {
    namespace fs = std::filesystem;
    // File system errors are collected in ec instead of being thrown, so a folder that cannot be
    // opened gives a list without its contents.
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(Folder.empty() ? "." : Folder), ec).lexically_normal();
    String s = p.string();
    // Normalising a path such as "/data/." leaves "/data/". The slash is dropped because names are
    // joined as FFolder + "/" + name, and because the parent of "/data/" would be "/data" again.
    // The root keeps its slash.
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    FFolder = s;
    edtFolder->SetText(FFolder);
    TStrings* items = lstFiles->GetItems();
    items->BeginUpdate();
    items->Clear();
    std::vector<String> dirs, files;
    const TFileFilter* filter = nullptr;
    int fi = lstFilter->GetItemIndex();
    if (fi >= 0 && fi < static_cast<int>(FFilters.size())) filter = &FFilters[static_cast<size_t>(fi)];
    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        String name = it->path().filename().string();
        if (it->is_directory(ec)) {
            dirs.push_back(name);
            continue;
        }
        // Without a selected filter every file is listed.
        bool ok = !filter;
        if (filter)
            for (const String& m : filter->Patterns)
                if (MatchesMask(name, m)) ok = true;
        if (ok) files.push_back(name);
    }
    // A directory is read in no particular order, so both groups are sorted before they are shown.
    std::sort(dirs.begin(), dirs.end());
    std::sort(files.begin(), files.end());
    // The root has no parent, so it gets no entry for going up.
    if (p.has_parent_path() && p != p.root_path()) items->Add("[..]");
    for (const String& d : dirs) items->Add("[" + d + "]");
    for (const String& f : files) items->Add(f);
    items->EndUpdate();
}

void TFileDialogForm::FilesClick(TObject*) {
    int i = lstFiles->GetItemIndex();
    if (i < 0) return;
    String s = lstFiles->GetItems()->Get(i);
    // Selecting a folder leaves the typed file name as it is.
    if (!(s.size() > 1 && s.front() == '[' && s.back() == ']')) edtFileName->SetText(s);
}

void TFileDialogForm::FilesDblClick(TObject*) {
    int i = lstFiles->GetItemIndex();
    if (i < 0) return;
    String s = lstFiles->GetItems()->Get(i);
    if (s.size() > 1 && s.front() == '[' && s.back() == ']') {
        // "[docs]" becomes "docs" and is opened below the current folder, while "[..]" opens the
        // parent of FFolder.
        String d = s.substr(1, s.size() - 2);
        SetFolder(d == ".." ? std::filesystem::path(FFolder).parent_path().string() : FFolder + "/" + d);
        return;
    }
    edtFileName->SetText(s);
    Accept();
}

// Reading the same folder again applies the filter just chosen.
void TFileDialogForm::FilterClick(TObject*) { SetFolder(FFolder); }

void TFileDialogForm::OKClick(TObject*) { Accept(); }

void TFileDialogForm::Accept() {
    String name = Trim(edtFileName->GetText());
    if (name.empty()) return;
    // A name that starts with a slash is taken as a full path; anything else is placed below the
    // folder on show.
    String full = (!name.empty() && name[0] == '/') ? name : FFolder + "/" + name;
    // Typing a folder moves the list there instead of closing the dialog.
    if (DirectoryExists(full)) {
        SetFolder(full);
        edtFileName->SetText("");
        return;
    }
    String ext = FDialog->GetDefaultExt();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    // The extension is added before the existence checks, so "report" with the default "txt" is
    // tested as "report.txt". A default given as ".txt" works the same, and a name that already
    // has an extension keeps it.
    if (!ext.empty() && ExtractFileExt(full).empty()) full += "." + ext;
    TOpenOptions o = FDialog->GetOptions();
    String dir = ExtractFilePath(full);
    // The folder is checked before the file, so a wrong path gets its own message. A file that
    // must exist needs an existing folder too, hence both options lead here.
    if ((o.Contains(ofPathMustExist) || o.Contains(ofFileMustExist)) && !dir.empty() && !DirectoryExists(dir)) {
        MessageDlg(full + "\n路径不存在。\n请检查路径是否正确。", mtWarning, TMsgDlgButtons{mbOK});
        return;
    }
    if (!FSave && o.Contains(ofFileMustExist) && !FileExists(full)) {
        MessageDlg(full + "\n找不到文件。\n请检查文件名是否正确。", mtWarning, TMsgDlgButtons{mbOK});
        return;
    }
    if (FSave && o.Contains(ofOverwritePrompt) && FileExists(full)) {
        // Any answer but Yes, including closing the question, returns to the file dialog.
        if (MessageDlg(full + " 已存在。\n要替换它吗？", mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes) return;
    }
    bool can = true;
    // The handler is asked last, once the name has passed the other checks, and can keep the
    // dialog open by clearing can.
    FDialog->OnCanClose(FDialog, can);
    if (!can) return;
    // The result is stored before mrOk ends the modal loop, since Execute reads it right after
    // that.
    FResult = full;
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// TOpenDialog

namespace {

// The folder of the last file a file dialog accepted, for the next one to start in.
String& LastAcceptedFolder() {
    static String Folder;
    return Folder;
}

String HomeFolder() {
    const char* Home = std::getenv("HOME");
    return Home && *Home ? String(Home) : String();
}

}  // namespace

String FileDialogStartFolder() {
    const String& Last = LastAcceptedFolder();
    if (!Last.empty() && DirectoryExists(Last)) return Last;
    String Home = HomeFolder();
    if (!Home.empty() && DirectoryExists(Home)) return Home;
    return String(1, '.');
}

void ResetFileDialogFolder() { LastAcceptedFolder().clear(); }

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner), FFiles(new TStringList()) {}

TOpenDialog::~TOpenDialog() { delete FFiles; }

bool TOpenDialog::Execute() {
    if (FForm) return false;  // already showing
    auto held = MakeOwned<TFileDialogForm>(nullptr, this, IsSaveDialog());
    TFileDialogForm* f = held.get();
    FForm = f;
    bool ok = false;
    {
        auto undo = Finally([&] { FForm = nullptr; });  // before the form goes
        String folder = FInitialDir;
        if (folder.empty() || !DirectoryExists(folder)) folder = ExtractFilePath(FFileName);
        if (folder.empty() || !DirectoryExists(folder)) folder = FileDialogStartFolder();
        f->SetFolder(folder);
        OnShow(this);
        ok = RunDialog(f) == mrOk;
        OnClose(this);
        if (ok) {
            FFileName = f->GetResult();
            String Dir = ExtractFilePath(FFileName);
            if (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
            LastAcceptedFolder() = Dir;
            FFiles->Clear();
            FFiles->Add(FFileName);
            FFilterIndex = f->lstFilter->GetItemIndex() + 1;
            if (FFilterIndex < 1) FFilterIndex = 1;
        }
    }
    return ok;
}
