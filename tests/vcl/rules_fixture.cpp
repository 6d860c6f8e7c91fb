/*
 * Builds the forms the rule tests work on from a layout text. MakeForm stores the text in a
 * file-level string and lets the application create the form, whose owner-only constructor picks
 * the text up there. FindMethod then supplies the handler that counts clicks.
 */
#include "rules_fixture.h"

#include "conversion/exceptions.h"

namespace vcl::fake {

const char kWindowLayout[] =
    "object F: TLayoutForm\n"
    "  Caption = 'Fenster'\n  ClientWidth = 265\n  ClientHeight = 322\n  Position = poScreenCenter\n"
    "  object Betrag: TEdit\n    Left = 192\n    Top = 66\n    Width = 65\n    Height = 27\n    TabOrder = 0\n  end\n"
    "  object Ergebnis: TEdit\n    Left = 192\n    Top = 100\n    Width = 65\n    Height = 27\n    ReadOnly = True\n"
    "    TabOrder = 1\n  end\n"
    "  object Umrechnen: TBitBtn\n    Left = 157\n    Top = 152\n    Width = 100\n    Height = 28\n"
    "    Caption = ' $ &in €'\n    TabOrder = 2\n    OnClick = Klick\n    Kind = bkRetry\n  end\n"
    "  object Information: TBitBtn\n    Left = 157\n    Top = 188\n    Width = 100\n    Height = 28\n"
    "    Caption = '&Information'\n    TabOrder = 3\n    OnClick = Klick\n    Kind = bkHelp\n  end\n"
    "  object Schliessen: TBitBtn\n    Left = 157\n    Top = 225\n    Width = 100\n    Height = 28\n"
    "    TabOrder = 4\n    Kind = bkClose\n  end\n"
    "end";

namespace {

// Must be set before CreateForm, which passes no layout.
std::string g_layout;

}  // namespace

TLayoutForm::TLayoutForm(TComponent* owner) : TLayoutForm(owner, g_layout) {}

TLayoutForm::TLayoutForm(TComponent* owner, const std::string& layout) : TForm(owner) {
    ReadFormLayout(layout, "TLayoutForm");
}

TNotifyEvent TLayoutForm::FindMethod(const std::string& name) {
    // Other names get an empty event.
    if (name != "Klick") return {};
    return [this](TObject*) {
        // Counted before the throw, so a failed click counts too.
        ++clicks;
        if (throwOnClick) throw conversion::InvalidFloatError("x");
    };
}

TLayoutForm& LayerTest::MakeForm(const std::string& layout) {
    g_layout = layout;
    TLayoutForm* form = nullptr;
    app_->CreateForm(form);
    return *form;
}

}  // namespace vcl::fake
