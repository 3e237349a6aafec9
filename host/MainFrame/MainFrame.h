// The stand-in host's main window (class "Tfrm_MainFrame"): the window whose handle
// the host library answers, that runs the module's main-thread procedures, hears its
// help and page notices, and holds the module's pages as tabs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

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

protected:
    void Paint() override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;

private:
    bool FChosen = false;
    bool FHot = false;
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
        std::string Params;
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
    // Asks the page to close (WM_PAGECLOSE); the page frees itself.
    void ClosePage(int Index);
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

protected:
    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void TabClick(TObject* Sender);
    void ForgetPage(TComponent* Form);
    void LayoutTabs();
    void FunctionClick(TObject* Sender);

    std::vector<TPage> FPages;
    int FActivePage = -1;
    int FHelpCount = 0;
    int FNcActivateCount = 0;
    int FRunCount = 0;
    std::vector<TCopyData> FCopyData;
    bool FPagesMaximised = false;
    bool FClosing = false;
    std::vector<TMainFrameMenuItem*> FFunctions;
    int FChosenFunction = -1;
};
