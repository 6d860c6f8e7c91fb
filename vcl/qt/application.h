// The Qt application: every key press is first offered to the form's keyboard handling (the
// accelerators), no exception gets past it into Qt, and a change of the locale settings
// reaches the application object. The tests make one of their own:
//
//   int main(int argc, char** argv) { vcl::qt::QtApplication app(argc, argv); ... }
#pragma once

#include <memory>

#include <QApplication>

namespace vcl {
class TCustomForm;
}

namespace vcl::qt {

// What the top-level widget of a form answers.
class FormWindow {
public:
    virtual ~FormWindow() = default;
    virtual TCustomForm& Form() const = 0;
};

class Locale1Listener;

class QtApplication : public QApplication {
public:
    QtApplication(int& argc, char** argv);
    ~QtApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    std::unique_ptr<Locale1Listener> locale1_;  // the system's announcements of a new format
};

}  // namespace vcl::qt
