/*
 * Wraps the host's services for the list pages, fills a grid from a constant table and guards a
 * page's entry. No service pointer is kept between calls, so a service that is missing is met at
 * each call by a nil, a false or by doing nothing.
 */
#include "f_PageKit.h"

#include "Forms.h"
#include "ModuleLib.h"
#include "TalvenorExports.h"
#include "f_CommonIntf.h"
#include "f_DebugIntf.h"
#include "f_MenuMgrIntf.h"
#include "f_ModuleUtils.h"

IntfPtr<IProgress> PageProgress() {
    IntfPtr<IProgress> P;
    if (IntfPtr<IUIService> UI = UIService()) UI->GetProgress(P);
    return P;
}

void PageMessage(const String& Text) {
    if (IntfPtr<IUIService> UI = UIService()) UI->ShowMessage(Text, String());
}

void BuildPageColumns(TVSTGridViewer* Grid, const TPageColumn* Defs, std::size_t Count, const TPageColumnLook& Look) {
    TVSTColumns* Columns = Grid->GetColumns();
    Columns->Clear();
    for (std::size_t I = 0; I < Count; ++I) {
        const TPageColumn& D = Defs[I];
        TVSTColumn* C = Columns->Add();
        C->SetCaption(D.Caption);
        C->SetFieldName(D.Key);
        C->SetFixed(D.Fixed);
        C->SetWidth(D.Width);
        C->SetAlignment(D.Alignment);
        C->SetSortKind(D.Sort);
        C->SetVisible(true);
        // NumberKey is tested for nil first; the String makes this a comparison of texts, not of
        // pointers.
        if (Look.NumberKey && String(D.Key) == Look.NumberKey) C->SetDisplayKind(dkNumber);
        TVSTFooterColumn* F = C->GetFooter();
        F->SetSummaryKind(D.Summary);
        if (D.Summary == skCount) {
            F->SetFormat(Look.CountFormat);
            F->SetAlignment(taLeftJustify);
        } else if (D.Summary == skSum) {
            // The part after the semicolon is for negative sums: 1234.5 shows as 1,234.50 and
            // -1234.5 as -1,234.50.
            F->SetFormat("#,##0.00;-#,##0.00");
            F->SetAlignment(Look.SumAlignment);
        }
    }
    Grid->BuildColumns();
}

bool ShowExportError(IntfPtr<IResultInfo> Last, const String& Text) {
    // Last is a by-value pointer, so the replacement stays local to this call.
    if (!Last) Last = NewErrorInfo();
    if (!Last) return false;
    Last->SetInfo(1, Text);
    ShowResultInfo("导出异常：", Last.get(), "关闭");
    return true;
}

bool OpenPageAllowed(uintptr_t AppHandle, const char* const* ParamsRef, String& Params) {
    DebugBeginFunction(ModuleLibText([](char* B, int32_t N) { return GetCurFuncCode(B, N); }), String(), 0);
    // A nil at either level gives empty parameters, and the menu is still asked.
    Params = ParamsRef && *ParamsRef ? String(*ParamsRef) : String();
    IntfPtr<IMenuManager> Menu = MenuManager();
    if (!Menu || !Menu->CanOpenFunction(Params)) return false;
    // Set only after permission: a refused page leaves Application as it was.
    Application->SetHandle(static_cast<HWND>(AppHandle));
    return true;
}
