// The host's utility service: parameter texts, periods, identity checks, files.
#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "System.h"

struct IBaseFuncs : IInterface {
    TALVENOR_INTERFACE(IBaseFuncs, IInterface, "{D5316A9B-D4F8-4416-9E58-8C82FBBF2141}")
    virtual void SetParamValue(String& Params, const String& Key, const String& Value) = 0;
    virtual void GetParamValue(const String& Params, const String& Key, String& Value) = 0;
    virtual void GetTempFileName(const String& Ext, String& FileName) = 0;
    virtual void FormatPeriod(const String& Period, const String& Format, String& Text) = 0;
    // -1 invalid (with Msg), 1 check digit wrong, other values valid.
    virtual Integer CheckResidentId(const String& Id, String& Msg) = 0;
    virtual bool CheckIdNumber(const String& No) = 0;
    virtual Integer CompareGHValues(const String& A, const String& B) = 0;
    virtual Integer CompareSLValues(const String& A, const String& B) = 0;
    virtual TDateTime PeriodStartDate(const String& Period) = 0;
    virtual TDateTime PeriodEndDate(const String& Period) = 0;
    virtual void FormatAmount(Integer Decimals, Currency Value, String& Text) = 0;
    virtual bool IsFileInUse(const String& FileName) = 0;
    // False: the caller gives up silently.
    virtual bool CanWriteFile(const String& FileName) = 0;
    virtual bool IsValidTaxpayerId(const String& Id) = 0;
};
