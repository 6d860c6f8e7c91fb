// The real main window, made as the program makes it, for one test function at a time.
#pragma once

#include <memory>

#include "kw_test.h"
#include "conversion/format_settings.h"
#include "uKurswandler1.h"
#include "vcl/jpeg.h"

class WindowFixture {
public:
    // Creates Form1 through the application object and shows it (first showing: centred,
    // active, focus on the first tab stop).
    void Start(bool show = true) {
        conversion::SetDecimalSeparator(',');
        vcl::SetProgramInfo(kKurswandlerProgram);  // as the program's start does
        app_ = std::make_unique<vcl::TApplication>();
        vcl::RegisterJpegPictureKind();  // as the program's start does, before the layout is read
        app_->CreateForm(Form1);
        if (show) {
            Form1->Show();
            QVERIFY(QTest::qWaitForWindowActive(Widget(Form1)));
        }
    }
    void Stop() {
        app_.reset();
        vcl::UnregisterJpegPictureKind();
        Form1 = nullptr;
        vcl::SetTextHeightProbe({});
    }
    vcl::TApplication& App() { return *app_; }

private:
    std::unique_ptr<vcl::TApplication> app_;
};
