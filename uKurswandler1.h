// The main window: its components, as the layout uKurswandler1.kfm makes them, and its three
// click handlers.
#pragma once

#include "vcl/application.h"
#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* owner);

    vcl::TPanel* PnlUeberschrift = nullptr;
    vcl::TLabel* LblDollar = nullptr;
    vcl::TEdit* EdtDollar = nullptr;
    vcl::TLabel* LblEuro = nullptr;
    vcl::TEdit* EdtEuro = nullptr;
    vcl::TImage* ImgGeld = nullptr;
    vcl::TBevel* BvlKurs = nullptr;
    vcl::TLabel* LblKurs1 = nullptr;
    vcl::TLabel* LblKurs2 = nullptr;
    vcl::TEdit* EdtKurs = nullptr;
    vcl::TBitBtn* BitBtnDollarInEuro = nullptr;
    vcl::TBitBtn* BitBtnInformation = nullptr;
    vcl::TBitBtn* BitBtnSchliessen = nullptr;

    void BitBtnInformationClick(vcl::TObject* sender);
    void BitBtnDollarInEuroClick(vcl::TObject* sender);
    void BitBtnSchliessenClick(vcl::TObject* sender);

protected:
    void BindField(const std::string& name, vcl::TComponent* component) override;
    vcl::TNotifyEvent FindMethod(const std::string& name) override;
};

extern TForm1* Form1;

// The layout text compiled into the program (uKurswandler1.kfm).
extern const char* const kKurswandler1Layout;

// What the program tells the class library about itself: its name, desktop entry and icon.
extern const vcl::TProgramInfo kKurswandlerProgram;
