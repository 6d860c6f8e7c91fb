// What the layer's rule tests share: an application object on the recording backend, and a
// form read from a layout text, whose components the tests find by name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_backend.h"
#include "vcl/application.h"
#include "vcl/buttons.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/testing.h"

namespace vcl::fake {

// A form read from the layout LayerTest::MakeForm was given, whose root object is of class
// TLayoutForm; its handler "Klick" counts the clicks and throws while `throwOnClick` is set.
class TLayoutForm : public TForm {
public:
    explicit TLayoutForm(TComponent* owner);
    TLayoutForm(TComponent* owner, const std::string& layout);
    template <class T = TControl>
    T* Find(const char* name) {
        return dynamic_cast<T*>(FindComponent(name));
    }
    int clicks = 0;
    bool throwOnClick = false;

protected:
    TNotifyEvent FindMethod(const std::string& name) override;
};

class LayerTest : public ::testing::Test {
protected:
    LayerTest() : app_(std::make_unique<TApplication>()) {}
    ~LayerTest() override {
        app_.reset();
        ForgetBoxes();
        SetLineHeight({});
    }
    // The form of `layout`, made by the application's CreateForm (the first is the main window).
    TLayoutForm& MakeForm(const std::string& layout);
    TApplication& App() { return *app_; }
    // A new application object in place of the old one, with its forms.
    void RestartApplication() {
        app_.reset();
        app_ = std::make_unique<TApplication>();
    }

private:
    std::unique_ptr<TApplication> app_;
};

// Two fields and three buttons in a row, as the program's window has them: the convert button
// (" $ &in €", an edit-like accelerator), information, close.
extern const char kWindowLayout[];

inline TKeyPress Key(TKeyCode code, std::string text = "") {
    TKeyPress key;
    key.code = code;
    key.text = std::move(text);
    return key;
}
inline TKeyPress Typed(std::string text) { return Key(TKeyCode::None, std::move(text)); }
inline TKeyPress WithAlt(TKeyPress key) {
    key.alt = true;
    return key;
}
inline TKeyPress WithShift(TKeyPress key) {
    key.shift = true;
    return key;
}
inline TKeyPress WithCtrl(TKeyPress key) {
    key.ctrl = true;
    return key;
}

}  // namespace vcl::fake
