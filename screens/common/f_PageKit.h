// Small pieces the list pages share: the host's progress and message services, the
// grid's column table, the checks of a page's entry and the report an export throws. Each page keeps its own texts;
// these only hold the steps that are the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "System.h"
#include "f_UIIntf.h"
#include "f_VstGridView.h"

struct IResultInfo;

// Fetched anew for every manager call; nil without the UI service.
IntfPtr<IProgress> PageProgress();
// Dropped without the UI service.
void PageMessage(const String& Text);

// One grid column of a page's table.
struct TPageColumn {
    const char* Caption;
    const char* Key;
    bool Fixed;
    int Width;
    TAlignment Alignment;
    TVSTSortKind Sort;
    TVSTSummaryKind Summary;
};

// How a page's footers and its one number-shown column look.
struct TPageColumnLook {
    const char* NumberKey;   // the key shown as a plain number, or nil
    const char* CountFormat; // the footer of the counted column
    TAlignment SumAlignment; // the footers of the summed columns
};

// Replaces the grid's columns with the table's and builds them.
void BuildPageColumns(TVSTGridViewer* Grid, const TPageColumn* Defs, std::size_t Count, const TPageColumnLook& Look);

template <std::size_t N>
void BuildPageColumns(TVSTGridViewer* Grid, const TPageColumn (&Defs)[N], const TPageColumnLook& Look) {
    BuildPageColumns(Grid, Defs, N, Look);
}

// The common start of a page's entry: the debug trace, the menu's permission for the
// parameters (returned in Params) and the host's application handle. False when the
// menu refuses (or is missing): the page is then not made.
bool OpenPageAllowed(uintptr_t AppHandle, const char* const* ParamsRef, String& Params);

// The "导出异常：" report of a failed export: the manager's last result (or a new error
// result) carrying Text. False when there is no result object to show it in.
bool ShowExportError(IntfPtr<IResultInfo> Last, const String& Text);
