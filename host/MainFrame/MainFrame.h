// The stand-in host's main window (class "Tfrm_MainFrame"): the window whose handle
// the host library answers, that runs the module's main-thread procedures, hears its
// help and page notices, and holds the module's pages as tabs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TUIService;

// The host's side of the page protocol (the module has its own names for them).
namespace MainFrameMsg {
inline constexpr UINT PageClose = 0x500;
inline constexpr UINT ShowHelp = 0x510;
inline constexpr UINT SkinChanged = 0x517;
inline constexpr UINT PageNotify = 0x536;
inline constexpr UINT SetPageInfo = 0x537;
inline constexpr UINT RunInMainThread = 0x556;
inline constexpr uint32_t PageDestroyed = 1302;
inline constexpr uint32_t PageState = 1329;
}  // namespace MainFrameMsg

// One of the period's report rows, as 股东明细 offers them.
struct TDetailRow {
    String Caption;
    String DeclareId;
    bool Sent = false;
    bool HasDetails = false;  // the row has shareholder lines
};

// The main window's colours of one skin scheme, with the host library's skin values.
struct TMainFrameSkin {
    const char* Name;
    uint32_t Menu, MenuHot, MenuChosen, MenuMark, Tabs, Status, StatusFont, Back;
};

// The host's record of one page. The page clears AliveOffset when it goes.
struct TMainFramePageRecord {
    static constexpr size_t Size = 512;
    static constexpr size_t AliveOffset = 432;
    uint8_t Bytes[Size] = {};
};

// One function of the menu strip: a plain caption on the strip's colour, marked while
// it is the chosen one and lit while the pointer is over it.
class TMainFrameMenuItem : public TGraphicControl {
public:
    explicit TMainFrameMenuItem(TComponent* AOwner);
    bool GetChosen() const { return FChosen; }
    void SetChosen(bool Value);
    void SetSkin(const TMainFrameSkin* Skin);

protected:
    void Paint() override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;

private:
    bool FChosen = false;
    bool FHot = false;
    const TMainFrameSkin* FSkin = nullptr;
};

class Tfrm_MainFrame : public TForm {
public:
    struct TCopyData {
        uint32_t Code = 0;
        uint32_t Length = 0;
        std::string Text;
        HWND Sender = 0;
    };
    struct TPage {
        TCustomForm* Form = nullptr;
        std::unique_ptr<TMainFramePageRecord> Record;
        TSpeedButton* Tab = nullptr;
        TSpeedButton* TabClose = nullptr;
        std::string Params;
        String FuncCode;
    };

    explicit Tfrm_MainFrame(TComponent* AOwner);
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Embeds Form as a new tab and makes it the shown one; sends it its page record.
    void ShowPage(TCustomForm* Form, const std::string& Params);
    int GetPageCount() const { return static_cast<int>(FPages.size()); }
    TCustomForm* GetPage(int Index) const { return FPages.at(static_cast<size_t>(Index)).Form; }
    const TMainFramePageRecord* GetPageRecord(int Index) const {
        return FPages.at(static_cast<size_t>(Index)).Record.get();
    }
    TSpeedButton* GetTab(int Index) const { return FPages.at(static_cast<size_t>(Index)).Tab; }
    int GetActivePage() const { return FActivePage; }
    void SetActivePage(int Index);
    // Asks the page to close (WM_PAGECLOSE); the page frees itself. Pages close no
    // other way: the tab's ×, Ctrl+W and closing the main window all come here.
    void ClosePage(int Index);
    TSpeedButton* GetTabClose(int Index) const { return FPages.at(static_cast<size_t>(Index)).TabClose; }
    String GetPageFuncCode(int Index) const { return FPages.at(static_cast<size_t>(Index)).FuncCode; }
    // The first page of the function, or -1.
    int FindPage(const String& FuncCode) const;
    // WM_SKINCHANGED to every page and to every other form of the process.
    void SkinChanged();
    void NotifyPages();

    // The module's functions in the menu strip, in the order added. Choosing one marks
    // it and raises OnFunction with its index.
    int AddFunction(const String& Caption);
    int GetFunctionCount() const { return static_cast<int>(FFunctions.size()); }
    TMainFrameMenuItem* GetFunction(int Index) const { return FFunctions.at(static_cast<size_t>(Index)); }
    int GetChosenFunction() const { return FChosenFunction; }
    void ChooseFunction(int Index);
    TEvent<TObject*, int> OnFunction;
    // The line the page area shows while no page covers it.
    void SetNotice(const String& Text) { lblNotice->SetCaption(Text); }
    String GetNotice() const { return lblNotice->GetCaption(); }

    // The menu table's functions on the strip; choosing one opens its page, or
    // activates it when it is open already.
    void AddMenuTable();
    // Opens the function of Code with Params through its screen export: an open page
    // of that function with the same parameters is activated instead; a function
    // whose export is missing leaves a notice. False when nothing was called.
    bool OpenFunction(const String& Code, const String& Params);
    // Finds a screen export by name (nil: the module has none).
    std::function<void*(const char* Name)> ResolveExport;
    // The period's report rows for 股东明细 (unset: it opens without a row).
    std::function<std::vector<TDetailRow>()> DetailRows;
    // The dialogs of the main window (the choice of a report row, help texts).
    void SetUIService(TUIService* UI) { FUI = UI; }

    // The skin schemes: the strip, tabs, status bar and the host library's values;
    // switching tells every form with WM_SKINCHANGED.
    static int SkinSchemeCount();
    static const TMainFrameSkin& SkinScheme(int Index);
    int GetSkinScheme() const { return FSkinScheme; }
    void SetSkinScheme(int Index);
    void SetStatusInfo(const String& Period, const String& Database);
    TSpeedButton* btnSkin = nullptr;
    // Finds a function by a part of its caption or its code; Enter opens it.
    TEdit* edtFind = nullptr;
    // The first function whose caption or code holds Text, or -1.
    int FindFunction(const String& Text) const;

    TPanel* pnlMenu = nullptr;
    TPanel* pnlTabs = nullptr;
    TPanel* pnlPages = nullptr;
    TPanel* pnlStatus = nullptr;
    TLabel* lblNotice = nullptr;

    // What the module told the main window.
    int GetHelpCount() const { return FHelpCount; }
    int GetNcActivateCount() const { return FNcActivateCount; }
    int GetRunCount() const { return FRunCount; }
    const std::vector<TCopyData>& GetCopyData() const { return FCopyData; }
    bool GetPagesMaximised() const { return FPagesMaximised; }

    bool CloseQuery() override;

protected:
    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void TabClick(TObject* Sender);
    void ForgetPage(TComponent* Form);
    void LayoutTabs();
    void FunctionClick(TObject* Sender);
    void TabCloseClick(TObject* Sender);
    void SkinClick(TObject* Sender);
    void FindKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void AppMessage(TMsg& Msg, bool& Handled);
    void OpenMenuFunction(int Index);
    void ShowHelp();
    // Sends WM_PAGECLOSE to every page and lets their releases run; true when none is left.
    bool CloseAllPages();

    std::vector<TPage> FPages;
    int FActivePage = -1;
    int FHelpCount = 0;
    int FNcActivateCount = 0;
    int FRunCount = 0;
    std::vector<TCopyData> FCopyData;
    bool FPagesMaximised = false;
    bool FClosing = false;
    std::vector<TMainFrameMenuItem*> FFunctions;
    std::vector<String> FFunctionCodes;
    int FChosenFunction = -1;
    String FOpeningCode;
    TUIService* FUI = nullptr;
    int FSkinScheme = 0;
    TMessageEvent FOldOnMessage;
    bool FHooked = false;
};
