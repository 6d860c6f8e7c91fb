#include "uKurswandler1.h"

#include "conversion/dollar_in_euro.h"
#include "kurswandler_identity.h"
#include "vcl/dialogs.h"

TForm1* Form1 = nullptr;

// The desktop id is the build's (cmake/Identity.cmake), the name of its desktop entry.
const vcl::TProgramInfo kKurswandlerProgram = {
    "Kurswandler",
    KW_APP_ID,
    "MAINICON",
    {"kurswandler-16.bmp", "kurswandler-32.bmp", "kurswandler-48.bmp"},
};

namespace {

// The information message: ten lines, each ended by a single carriage return but the last.
// The maker, the year and the contact address are the build's (cmake/Identity.cmake).
const char* const kInformation =
    "Kurswandler (V1.0)\r"
    "Programm zur Umrechnung von US-Dollar in Euro.\r"
    "\r"
    KW_MAKER ", " KW_COPYRIGHT_YEAR "\r"
    "\r"
    "Dieses Programm ist Freeware.\r"
    "Es darf kostenlos weitergegeben werden.\r"
    "Die Nutzung erfolgt ohne jede Gewährleistung.\r"
    "\r"
    "Kontakt: " KW_CONTACT;

// The conversion's three texts are the window's fields: it reads and writes them itself,
// in its own order.
class FieldTexts : public conversion::ConversionTexts {
public:
    FieldTexts(vcl::TEdit& amount, vcl::TEdit& rate, vcl::TEdit& result) : amount_(amount), rate_(rate), result_(result) {}
    std::string Amount() const override { return amount_.Text(); }
    void SetAmount(const std::string& text) override { amount_.SetText(text); }
    std::string Rate() const override { return rate_.Text(); }
    void SetResult(const std::string& text) override { result_.SetText(text); }

private:
    // References, not owned: the fields must outlive this object, which lives only for one click.
    vcl::TEdit& amount_;
    vcl::TEdit& rate_;
    vcl::TEdit& result_;
};

}  // namespace

// Read here rather than in the base constructor: virtual calls made meanwhile reach this class's
// overrides, and the members' nullptr initialisers have already run, so they cannot wipe a bound
// pointer.
TForm1::TForm1(vcl::TComponent* owner) : vcl::TForm(owner) { ReadFormLayout(kKurswandler1Layout, "TForm1"); }

void TForm1::BindField(const std::string& name, vcl::TComponent* c) {
    using vcl::BindFieldIf;
    (void)(BindFieldIf(name, "PnlUeberschrift", PnlUeberschrift, c) || BindFieldIf(name, "LblDollar", LblDollar, c) ||
        BindFieldIf(name, "EdtDollar", EdtDollar, c) || BindFieldIf(name, "LblEuro", LblEuro, c) ||
        BindFieldIf(name, "EdtEuro", EdtEuro, c) || BindFieldIf(name, "ImgGeld", ImgGeld, c) ||
        BindFieldIf(name, "BvlKurs", BvlKurs, c) || BindFieldIf(name, "LblKurs1", LblKurs1, c) ||
        BindFieldIf(name, "LblKurs2", LblKurs2, c) || BindFieldIf(name, "EdtKurs", EdtKurs, c) ||
        BindFieldIf(name, "BitBtnDollarInEuro", BitBtnDollarInEuro, c) ||
        BindFieldIf(name, "BitBtnInformation", BitBtnInformation, c) ||
        BindFieldIf(name, "BitBtnSchliessen", BitBtnSchliessen, c));
}

// Names match exactly, case included; any other name yields an empty event. The lambdas capture
// this, so they must not be called after the form is gone.
vcl::TNotifyEvent TForm1::FindMethod(const std::string& name) {
    if (name == "BitBtnInformationClick") return [this](vcl::TObject* s) { BitBtnInformationClick(s); };
    if (name == "BitBtnDollarInEuroClick") return [this](vcl::TObject* s) { BitBtnDollarInEuroClick(s); };
    if (name == "BitBtnSchliessenClick") return [this](vcl::TObject* s) { BitBtnSchliessenClick(s); };
    return {};
}

void TForm1::BitBtnInformationClick(vcl::TObject*) {
    vcl::MessageDlg(kInformation, vcl::TMsgDlgType::mtInformation, {vcl::mbOK}, 0);
}

void TForm1::BitBtnDollarInEuroClick(vcl::TObject*) {
    // All three are vcl::TEdit, so swapped arguments would still compile: the order is amount,
    // rate, result.
    FieldTexts texts(*EdtDollar, *EdtKurs, *EdtEuro);
    conversion::DollarInEuro(texts);
}

void TForm1::BitBtnSchliessenClick(vcl::TObject*) { Close(); }
