#include "vcl/application.h"

#include <cstdio>

#include "conversion/format_settings.h"
#include "vcl/buttons.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/seams.h"
#include "vcl/stdctrls.h"

namespace vcl {

TApplication* Application = nullptr;

namespace {

TProgramInfo& Info() {
    static TProgramInfo info;
    return info;
}

constexpr int kShowMaximized = 3;
constexpr int kShowMinNoActive = 7;

template <class T>
void RegisterControlClass(const char* name) {
    RegisterClass(name, [](TComponent* owner) -> TComponent* { return new T(owner); });
}

// The control classes a layout can name.
void RegisterLayerClasses() {
    RegisterControlClass<TLabel>("TLabel");
    RegisterControlClass<TEdit>("TEdit");
    RegisterControlClass<TBitBtn>("TBitBtn");
    RegisterControlClass<TPanel>("TPanel");
    RegisterControlClass<TBevel>("TBevel");
    RegisterControlClass<TImage>("TImage");
}

TShowMode ShowModeOf(int mode) {
    if (mode == kShowMinNoActive) return TShowMode::MinimizedNoActivate;
    if (mode == kShowMaximized) return TShowMode::Maximized;
    return TShowMode::Normal;
}

}  // namespace

std::string TitleFromExecutablePath(std::string_view path) {
    path = path.substr(0, 255);
    // Windows writes its paths with "\", and takes "/" as well.
    size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    std::string title(path.substr(0, path.find('.')));
    for (size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

std::string ErrorDisplayText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

void SetProgramInfo(TProgramInfo info) { Info() = std::move(info); }
const TProgramInfo& ProgramInfo() { return Info(); }

std::optional<int> seams::startupShowMode;

void HandleEventException(TObject* sender) {
    try {
        if (Application != nullptr) {
            Application->HandleException(sender);
            return;
        }
        throw;
    } catch (...) {
        // Nothing may leave towards the toolkit: an error without an application object, or
        // one raised by the error display itself, can only be reported on standard error.
        std::fprintf(stderr, "%s: Fehler, der nicht angezeigt werden kann\n", Info().name.c_str());
    }
}

TApplication::TApplication()
    : TComponent(nullptr), title_(TitleFromExecutablePath(backend::ExecutablePath())),
      self_(std::make_shared<TApplication*>(this)) {
    Application = this;
    RegisterLayerClasses();
    backend::ApplicationCreated(title_, Info());
}

TApplication::~TApplication() {
    backend::HideAllWindows();
    DestroyComponents();
    if (Application == this) Application = nullptr;
}

void TApplication::AddForm(TCustomForm* form) {
    if (mainForm_ != nullptr) return;
    mainForm_ = form;
    form->CreateHandle();
}

void TApplication::Run() {
    const int showMode = seams::startupShowMode.value_or(backend::StartupShowMode());
    if (mainForm_ != nullptr && !terminated_) mainForm_->Show(ShowModeOf(showMode));
    // The loop ends with the quit request, or when the toolkit is told to quit (the session
    // ends): either way the program is terminated.
    if (!terminated_) {
        running_ = true;
        backend::RunEventLoop();
        running_ = false;
    }
    terminated_ = true;
}

void TApplication::Terminate() {
    // Queued: the quit request is taken by the loop's next pass. Outside Run there is no loop
    // to end, only the flag to set.
    backend::Post([self = std::weak_ptr<TApplication*>(self_)] {
        std::shared_ptr<TApplication*> application = self.lock();
        if (!application) return;
        (*application)->terminated_ = true;
        if ((*application)->running_) backend::Quit();
    });
}

void TApplication::HandleException(TObject*) {
    backend::ReleaseMouse();
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    std::string message;
    try {
        std::rethrow_exception(current);
    } catch (const EAbort&) {
        return;
    } catch (const Exception& error) {
        message = error.Message();
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "Unbekannte Ausnahme";
    }
    ShowErrorBox(title_, ErrorDisplayText(message));
}

void TApplication::SettingsChanged() {
    Guarded(this, [] { conversion::GetFormatSettings(); });
}

#ifndef _WIN32
void TApplication::RegionalFormatAnnounced(const std::vector<std::string>& assignments) {
    Guarded(this, [&assignments] { conversion::GetFormatSettingsAnnounced(assignments); });
}
#endif

}  // namespace vcl
