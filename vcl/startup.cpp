// The program's frame: the toolkit opened around the program body, the start-up error box
// for an exception out of it, and the exit code.
#include <memory>

#include "conversion/format_settings.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/jpeg.h"

namespace vcl {

namespace {

// Rethrows the exception to sort it by type. Only Exception supplies an address and a class name
// of its own; a std::exception gives just its message, and anything else leaves both outputs as
// the caller set them.
std::string ClassNameOf(const std::exception_ptr& current, const void*& address, std::string& message) {
    try {
        std::rethrow_exception(current);
    } catch (const Exception& error) {
        address = error.Address();
        message = error.Message();
        return error.ClassName();
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
    }
    return "Exception";
}

}  // namespace

int RunProgram(void (*program)()) {
    int exitCode = 0;
    {
        // The inner block destroys the application before the JPEG kind is unregistered, so the
        // kind outlasts it.
        auto application = std::make_unique<TApplication>();
        RegisterJpegPictureKind();
        try {
            program();
        } catch (...) {
            const void* address = nullptr;
            std::string message;
            std::string className = ClassNameOf(std::current_exception(), address, message);
            // Shown inside the block, while the application object still exists. The exception
            // ends here and becomes exit code 1 instead of passing into the toolkit that called.
            ShowStartupErrorBox(StartupErrorText(className.c_str(), address, message));
            exitCode = 1;
        }
    }
    UnregisterJpegPictureKind();
    return exitCode;
}

int StartProgram(int argc, char** argv, const TProgramInfo& info, void (*program)()) {
    SetProgramInfo(info);
    conversion::GetFormatSettings();
    return backend::RunToolkit(argc, argv, ProgramInfo(), [program] { return RunProgram(program); });
}

}  // namespace vcl
