#include "GlobalAccess.h"

#include <cstdio>
#include <cstdlib>

#include "Clock.h"
#include "SysUtils.h"

namespace {
bool IsPeriod(const String& P) {
    if (P.size() != 6) return false;
    for (char C : P)
        if (C < '0' || C > '9') return false;
    int Month = std::stoi(P.substr(4));
    return Month >= 1 && Month <= 12 && P.substr(0, 4) != "0000";
}
}  // namespace

THostSettings::THostSettings(TStorePtr Store, String AppPath) : FStore(std::move(Store)), FAppPath(std::move(AppPath)) {
    if (!FAppPath.empty() && FAppPath.back() != '/') FAppPath += '/';
}

Integer THostSettings::GetContextId() { return FStore->GetIntSetting("context_id", 1); }
void THostSettings::GetAppPath(String& Path) { Path = FAppPath; }
bool THostSettings::UseNgStyle() { return FStore->GetIntSetting("ng_style", 0) != 0; }
Integer THostSettings::GetFeedbackWaitSeconds() { return FStore->GetIntSetting("feedback_wait", 10); }
void THostSettings::SetFeedbackWaitSeconds(Integer Seconds) { FStore->SetSetting("feedback_wait", IntToStr(Seconds)); }

void THostSettings::SetLastRequestTime(TDateTime Time) {
    char Buf[40];
    std::snprintf(Buf, sizeof Buf, "%.17g", Time);  // exact round trip
    FStore->SetSetting("last_request_time", Buf);
}

TDateTime THostSettings::GetLastRequestTime() {
    return std::strtod(FStore->GetSetting("last_request_time", "0").c_str(), nullptr);
}

void THostSettings::GetCurrentPeriod(String& Period) {
    Period = FStore->GetSetting("period");
    if (IsPeriod(Period)) return;
    Word Y, M, D;
    DecodeDate(Clock::NowDateTime(), Y, M, D);
    if (--M == 0) {
        M = 12;
        --Y;
    }
    Period = Format("%.4d%.2d", {static_cast<int>(Y), static_cast<int>(M)});
}

void THostSettings::SetCurrentPeriod(const String& Period) {
    if (!IsPeriod(Period)) throw EConvertError("'" + Period + "' is not a period YYYYMM");
    FStore->SetSetting("period", Period);
}

bool THostSettings::AuthorityOffline() { return FStore->GetIntSetting("authority_offline", 0) != 0; }
void THostSettings::SetAuthorityOffline(bool Offline) { FStore->SetSetting("authority_offline", Offline ? "1" : "0"); }

TGlobalAccess::TGlobalAccess(IntfPtr<IBaseFuncs> BaseFuncs, IntfPtr<THostSettings> Settings,
                             std::shared_ptr<TUISlot> Slot)
    : FBaseFuncs(std::move(BaseFuncs)), FSettings(std::move(Settings)), FSlot(Slot ? std::move(Slot) : std::make_shared<TUISlot>()) {}

void TGlobalAccess::GetUIService(IntfPtr<IUIService>& Service) { Service = FSlot->UI; }
void TGlobalAccess::GetBaseFuncs(IntfPtr<IBaseFuncs>& Service) { Service = FBaseFuncs; }
void TGlobalAccess::GetFormHostService(IntfPtr<IFormHostService>& Service) { Service = FFormHost; }
void TGlobalAccess::GetContextService(IntfPtr<IContextService>& Service) { Service = FSettings.get(); }
void TGlobalAccess::GetAppSettings(IntfPtr<IAppSettings>& Service) { Service = FSettings.get(); }
void TGlobalAccess::GetFeedbackSettings(IntfPtr<IFeedbackSettings>& Service) { Service = FSettings.get(); }
void TGlobalAccess::GetFeedbackState(IntfPtr<IFeedbackState>& Service) { Service = FSettings.get(); }
void TGlobalAccess::GetPeriodInfo(IntfPtr<IPeriodInfo>& Service) { Service = FSettings.get(); }
