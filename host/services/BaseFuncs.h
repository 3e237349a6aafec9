// The host's base functions: parameter texts, temporary files, periods, amounts,
// identity-number checks and the file tests that the export and template commands make
// before they write.
#pragma once

#include <functional>

#include "f_BaseFuncIntf.h"
#include "f_UIIntf.h"

class TBaseFuncs : public TInterfacedObjectT<IBaseFuncs> {
public:
    // DataFolder holds the tmp folder; UI tells the user why a file cannot be written
    // (it may give nil: then nobody is told).
    TBaseFuncs(String DataFolder, std::function<IntfPtr<IUIService>()> UI);

    // Raises EConvertError for a key or value holding ";" or "=" (Params unchanged).
    void SetParamValue(String& Params, const String& Key, const String& Value) override;
    void GetParamValue(const String& Params, const String& Key, String& Value) override;
    // A new empty file, made exclusively in <data folder>/tmp (mode 0700).
    void GetTempFileName(const String& Ext, String& FileName) override;
    void FormatPeriod(const String& Period, const String& Format, String& Text) override;
    Integer CheckResidentId(const String& Id, String& Msg) override;
    bool CheckIdNumber(const String& No) override;
    Integer CompareGHValues(const String& A, const String& B) override;
    Integer CompareSLValues(const String& A, const String& B) override;
    TDateTime PeriodStartDate(const String& Period) override;
    TDateTime PeriodEndDate(const String& Period) override;
    void FormatAmount(Integer Decimals, Currency Value, String& Text) override;
    bool IsFileInUse(const String& FileName) override;
    bool CanWriteFile(const String& FileName) override;
    bool IsValidTaxpayerId(const String& Id) override;

    String TempFolder() const { return FDataFolder + "/tmp"; }

private:
    void Tell(const String& Text);

    String FDataFolder;
    std::function<IntfPtr<IUIService>()> FUI;
};

// A period "YYYYMM" split; false when it is none.
bool SplitPeriod(const String& Period, int& Year, int& Month);
