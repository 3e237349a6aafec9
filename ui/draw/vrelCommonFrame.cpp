#include "vrelCommonFrame.h"

#include <algorithm>

#include "Controls.h"
#include "Owned.h"
#include "SetField.h"
#include "TypInfo.h"

const TEnumInfo& SideEnumInfo() {
    static const TEnumInfo info{"TSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"}, 0};
    return info;
}

const TEnumInfo& RegAccessKeyEnumInfo() {
    static const TEnumInfo info{"TVrelRegAccessKey",
                                {"keyQueryValue", "keySetValue", "keyCreateSubKey", "keyEnumerateSubKeys", "keyNotify",
                                 "keyCreateLink", "keyRead", "keyWrite", "keyExecute", "keyAllAccess"},
                                0};
    return info;
}

namespace {

const bool kRegistered = [] {
    RegisterPublished<TVrelFrameController, TComponent>("TVrelFrameController")
        .Property("Color", &TVrelFrameController::GetColor, &TVrelFrameController::SetColor, "TColor")
        .Property("DisabledColor", &TVrelFrameController::GetDisabledColor, &TVrelFrameController::SetDisabledColor,
                  "TColor")
        .Property("FlatButtonColor", &TVrelFrameController::GetFlatButtonColor,
                  &TVrelFrameController::SetFlatButtonColor, "TColor")
        .Property("FlatButtons", &TVrelFrameController::GetFlatButtons, &TVrelFrameController::SetFlatButtons)
        .Property("FocusColor", &TVrelFrameController::GetFocusColor, &TVrelFrameController::SetFocusColor, "TColor")
        .Property("FrameColor", &TVrelFrameController::GetFrameColor, &TVrelFrameController::SetFrameColor, "TColor")
        .Property("FrameHotColor", &TVrelFrameController::GetFrameHotColor, &TVrelFrameController::SetFrameHotColor,
                  "TColor")
        .Property("FrameHotStyle", &TVrelFrameController::GetFrameHotStyle, &TVrelFrameController::SetFrameHotStyle,
                  "TFrameStyle")
        .Property("FrameHotTrack", &TVrelFrameController::GetFrameHotTrack, &TVrelFrameController::SetFrameHotTrack)
        .Set("FrameSides", &TVrelFrameController::GetFrameSides, &TVrelFrameController::SetFrameSides, SideEnumInfo(),
             "TSides")
        .Property("FrameStyle", &TVrelFrameController::GetFrameStyle, &TVrelFrameController::SetFrameStyle,
                  "TFrameStyle")
        .Property("FrameVisible", &TVrelFrameController::GetFrameVisible, &TVrelFrameController::SetFrameVisible)
        .Property("FramingPreference", &TVrelFrameController::GetFramingPreference,
                  &TVrelFrameController::SetFramingPreference)
        .Property("ParentColor", &TVrelFrameController::GetParentColor, &TVrelFrameController::SetParentColor)
        .Property("RegIniFile", &TVrelFrameController::GetRegIniFile, &TVrelFrameController::SetRegIniFile);
    RegisterPublished<TVrelRegIniFile, TComponent>("TVrelRegIniFile")
        .Property("Path", &TVrelRegIniFile::GetPath, &TVrelRegIniFile::SetPath)
        .Property("PathType", &TVrelRegIniFile::GetPathType, &TVrelRegIniFile::SetPathType)
        .Property("RegKey", &TVrelRegIniFile::GetRegKey, &TVrelRegIniFile::SetRegKey)
        .Set("RegAccess", &TVrelRegIniFile::GetRegAccess, &TVrelRegIniFile::SetRegAccess, RegAccessKeyEnumInfo(),
             "TVrelRegAccess");
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------
// TVrelRegIniFile

TVrelRegIniFile::TVrelRegIniFile(TComponent* AOwner) : TComponent(AOwner) {}

void TVrelRegIniFile::SetPath(const String& Value) {
    if (FPath != Value) FPath = Value;
}
void TVrelRegIniFile::SetPathType(TVrelPathType Value) {
    if (FPathType != Value) FPathType = Value;
}
void TVrelRegIniFile::SetRegKey(TVrelRegKey Value) {
    if (FRegKey != Value) FRegKey = Value;
}
void TVrelRegIniFile::SetRegAccess(TVrelRegAccess Value) {
    if (!(FRegAccess == Value)) FRegAccess = Value;
}

// ---------------------------------------------------------------------------
// TVrelFrameController

TVrelFrameController::TVrelFrameController(TComponent* AOwner) : TComponent(AOwner) {}

TVrelFrameController::~TVrelFrameController() {
    delete FControls;
    FControls = nullptr;
}

void TVrelFrameController::RegisterControl(TObject* Control) {
    if (!FControls) FControls = new std::vector<TObject*>;
    if (std::find(FControls->begin(), FControls->end(), Control) != FControls->end()) return;
    FControls->push_back(Control);
    ApplyTo(Control, fckAll);
}

void TVrelFrameController::UnregisterControl(TObject* Control) {
    if (!FControls) return;
    FControls->erase(std::remove(FControls->begin(), FControls->end(), Control), FControls->end());
    if (FControls->empty()) {
        delete FControls;
        FControls = nullptr;
    }
}

void TVrelFrameController::EndUpdate() {
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        NotifyControls(fckAll);
    }
}

void TVrelFrameController::NotifyControls(int Kind) {
    if (FUpdateCount > 0 || !FControls) return;
    // A control may leave the list while it takes the settings.
    std::vector<TObject*> controls = *FControls;
    for (TObject* c : controls)
        if (FControls && std::find(FControls->begin(), FControls->end(), c) != FControls->end()) ApplyTo(c, Kind);
}

void TVrelFrameController::ApplyTo(TObject* Control, int Kind) {
    if (!dynamic_cast<TControl*>(Control)) return;
    if (auto* intf = dynamic_cast<IInterface*>(Control)) {
        IntfPtr<IVrelFrameClient> client;
        if (Supports<IVrelFrameClient>(intf, client)) {
            client->FrameControllerChanged();
            return;
        }
    }
    auto setOrd = [Control](const char* name, Int64 value) {
        if (PPropInfo p = GetPropInfo(Control, name); p && p->IsWritable() && p->SetOrd) SetOrdProp(Control, p, value);
    };
    auto apply = [&](int kind) {
        switch (kind) {
            case fckColor: setOrd("Color", FColor); break;
            case fckFocusColor: setOrd("FocusColor", FFocusColor); break;
            case fckDisabledColor: setOrd("DisabledColor", FDisabledColor); break;
            case fckParentColor: setOrd("ParentColor", FParentColor); break;
            case fckFlatButtonColor: setOrd("FlatButtonColor", FFlatButtonColor); break;
            case fckFlatButtons: setOrd("FlatButtons", FFlatButtons); break;
            case fckFrameColor: setOrd("FrameColor", FFrameColor); break;
            case fckFrameHotColor: setOrd("FrameHotColor", FFrameHotColor); break;
            case fckFrameHotTrack: setOrd("FrameHotTrack", FFrameHotTrack); break;
            case fckFrameHotStyle: setOrd("FrameHotStyle", FFrameHotStyle); break;
            case fckFrameSides:
                // As text, so that a control's own side type takes it by element name.
                if (PPropInfo p = GetPropInfo(Control, "FrameSides"); p && p->IsWritable())
                    SetSetProp(Control, p, GetSetProp(this, "FrameSides", false));
                break;
            case fckFrameStyle: setOrd("FrameStyle", FFrameStyle); break;
            case fckFrameVisible: setOrd("FrameVisible", FFrameVisible); break;
            case fckFramingPreference: setOrd("FramingPreference", FFramingPreference); break;
            default: break;
        }
    };
    if (Kind != fckAll) {
        apply(Kind);
        return;
    }
    apply(fckParentColor);
    if (!FParentColor) apply(fckColor);
    for (int k : {fckDisabledColor, fckFocusColor, fckFlatButtonColor, fckFlatButtons, fckFrameColor, fckFrameHotColor,
                  fckFrameHotTrack, fckFrameHotStyle, fckFrameSides, fckFrameStyle, fckFrameVisible,
                  fckFramingPreference})
        apply(k);
}

void TVrelFrameController::SetColor(TColor Value) {
    if (FColor == Value) return;
    if (FFocusColor == FColor) FFocusColor = Value;
    FColor = Value;
    FParentColor = false;
    NotifyControls(fckColor);
}

void TVrelFrameController::SetParentColor(bool Value) {
    SetField(FParentColor, Value, [&] {
        NotifyControls(fckParentColor);
        if (!Value) NotifyControls(fckColor);
    });
}

void TVrelFrameController::SetFlatButtonColor(TColor Value) {
    SetField(FFlatButtonColor, Value, [this] { NotifyControls(fckFlatButtonColor); });
}

void TVrelFrameController::SetFlatButtons(bool Value) {
    SetField(FFlatButtons, Value, [this] { NotifyControls(fckFlatButtons); });
}

void TVrelFrameController::SetDisabledColor(TColor Value) {
    SetField(FDisabledColor, Value, [this] { NotifyControls(fckDisabledColor); });
}

void TVrelFrameController::SetFocusColor(TColor Value) {
    SetField(FFocusColor, Value, [this] { NotifyControls(fckFocusColor); });
}

void TVrelFrameController::SetFrameColor(TColor Value) {
    SetField(FFrameColor, Value, [this] { NotifyControls(fckFrameColor); });
}

void TVrelFrameController::SetFrameHotColor(TColor Value) {
    SetField(FFrameHotColor, Value, [this] { NotifyControls(fckFrameHotColor); });
}

void TVrelFrameController::SetFrameHotStyle(TFrameStyle Value) {
    SetField(FFrameHotStyle, Value, [this] { NotifyControls(fckFrameHotStyle); });
}

void TVrelFrameController::SetFrameSides(TSides Value) {
    SetField(FFrameSides, Value, [this] { NotifyControls(fckFrameSides); });
}

void TVrelFrameController::SetFrameStyle(TFrameStyle Value) {
    SetField(FFrameStyle, Value, [this] { NotifyControls(fckFrameStyle); });
}

void TVrelFrameController::SetFrameVisible(bool Value) {
    SetField(FFrameVisible, Value, [this] { NotifyControls(fckFrameVisible); });
}

void TVrelFrameController::SetFramingPreference(TFramingPreference Value) {
    SetField(FFramingPreference, Value, [this] { NotifyControls(fckFramingPreference); });
}

void TVrelFrameController::SetFrameHotTrack(bool Value) {
    if (FFrameHotTrack == Value) return;
    FFrameHotTrack = Value;
    if (Value) {
        SetFrameVisible(true);
        if (!IsLoading()) FFrameSides = AllSides;
    }
    NotifyControls(fckFrameHotTrack);
}

void TVrelFrameController::SetRegIniFile(TVrelRegIniFile* Value) {
    SetField(FRegIniFile, Value, [&] {
        if (Value) Value->FreeNotification(this);
    });
}

void TVrelFrameController::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TVrelFrameController*>(Source);
    if (!src) {
        TComponent::Assign(Source);
        return;
    }
    BeginUpdate();
    auto done = Finally([&] { EndUpdate(); });
    SetColor(src->FColor);
    SetDisabledColor(src->FDisabledColor);
    SetFlatButtonColor(src->FFlatButtonColor);
    SetFlatButtons(src->FFlatButtons);
    SetFocusColor(src->FFocusColor);
    SetFrameColor(src->FFrameColor);
    SetFrameHotColor(src->FFrameHotColor);
    SetFrameHotStyle(src->FFrameHotStyle);
    SetFrameHotTrack(src->FFrameHotTrack);
    SetFrameSides(src->FFrameSides);
    SetFrameStyle(src->FFrameStyle);
    SetFrameVisible(src->FFrameVisible);
    SetFramingPreference(src->FFramingPreference);
    SetParentColor(src->FParentColor);
}

void TVrelFrameController::Loaded() {
    TComponent::Loaded();
    NotifyControls(fckAll);
}

void TVrelFrameController::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FRegIniFile) FRegIniFile = nullptr;
}

void TVrelFrameController::ReadFrameFlat(TReader* Reader) {
    FFrameHotTrack = Reader->ReadBoolean();
    if (FFrameHotTrack) {
        FFrameStyle = fsStatus;
        FFrameHotStyle = fsLowered;
    }
}

void TVrelFrameController::ReadFrameFocusStyle(TReader* Reader) {
    String name = Reader->ReadIdent();
    Integer v = GetEnumValue(EnumTypeInfo(static_cast<TFrameStyleEx*>(nullptr)), name);
    // The frame styles stop before fsFlatRounded.
    if (v >= fsNone && v <= fsFlatBold) FFrameHotStyle = static_cast<TFrameStyle>(v);
}

void TVrelFrameController::DefineProperties(TFiler* Filer) {
    Filer->DefineProperty("FrameFlat", TReaderProc(this, &TVrelFrameController::ReadFrameFlat), nullptr, false);
    Filer->DefineProperty("FrameFocusStyle", TReaderProc(this, &TVrelFrameController::ReadFrameFocusStyle), nullptr,
                          false);
    Filer->DefineProperty("FrameFlatStyle", TReaderProc(&TVrelOldPropReader::SkipIdent), nullptr, false);
}

// ---------------------------------------------------------------------------
// TVrelOldPropReader

void TVrelOldPropReader::SkipIdent(TReader* Reader) { Reader->ReadIdent(); }

void TVrelOldPropReader::SkipSet(TReader* Reader) {
    if (Reader->ReadValue() != vaSet) throw EReadError("Invalid property value");
    while (!Reader->ReadStr().empty()) {
    }
}
