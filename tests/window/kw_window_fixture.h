// The real main window, made as the program makes it, for one test function at a time.
#pragma once

#include <memory>

#include "kw_test.h"
#include "conversion/format_settings.h"
#include "uKurswandler1.h"

class WindowFixture {
public:
    // Creates Form1 through the application object and shows it (first showing: centred,
    // active, focus on the first tab stop).
    void Start(bool show = true) {
        conversion::SetDecimalSeparator(',');
        app_ = std::make_unique<vcl::TApplication>();
        app_->CreateForm(Form1);
        if (show) {
            Form1->Show();
            QVERIFY(QTest::qWaitForWindowActive(Form1));
        }
    }
    void Stop() {
        app_.reset();
        Form1 = nullptr;
        vcl::SetTextHeightProbe({});
    }
    vcl::TApplication& App() { return *app_; }

private:
    std::unique_ptr<vcl::TApplication> app_;
};
