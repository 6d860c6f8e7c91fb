// The module: its instance, its window classes, the resources linked into it and its path.
#include "vcl/application.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

namespace vcl::win32 {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void RegisterWindowClass(const WindowClass& windowClass) {
    WNDCLASSEXW info{};
    if (GetClassInfoExW(Instance(), windowClass.name, &info)) return;
    info.cbSize = sizeof info;
    info.lpfnWndProc = windowClass.procedure;
    info.cbWndExtra = windowClass.windowExtra;
    info.hInstance = Instance();
    info.hIcon = windowClass.icon;
    info.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    info.hbrBackground = windowClass.background;
    info.lpszClassName = windowClass.name;
    if (RegisterClassExW(&info) == 0) throw EOutOfResources("Fehler beim Erzeugen einer Fensterklasse");
}

}  // namespace vcl::win32

namespace vcl::win32 {

HICON ProgramIcon(const TProgramInfo& program) {
    if (program.iconResource.empty()) return nullptr;
    return LoadIconW(Instance(), Widen(program.iconResource).c_str());
}

}  // namespace vcl::win32

namespace vcl::backend {

using namespace vcl::win32;

bool ReadResource(const std::string& file, std::string& bytes) {
    // "BBHELP.bmp" is the bitmap resource BBHELP, "photo.jpg" the data PHOTO.
    const size_t dot = file.rfind('.');
    std::string stem = file.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const bool bitmap = extension == "bmp" || extension == "BMP";
    HRSRC resource = FindResourceW(nullptr, Widen(stem).c_str(), bitmap ? MAKEINTRESOURCEW(2) : MAKEINTRESOURCEW(10));
    if (resource == nullptr) return false;
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) return false;
    bytes.assign(static_cast<const char*>(data), SizeofResource(nullptr, resource));
    return true;
}

std::string ExecutablePath() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return Narrow(path);
}

bool LocateCode(const void* address, std::string& module, uintptr_t& offset) {
    HMODULE handle = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &handle)) {
        return false;
    }
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(handle, path.data(), static_cast<DWORD>(path.size())));
    const size_t slash = path.find_last_of(L"\\/");
    module = Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
    offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(handle);
    return true;
}

}  // namespace vcl::backend
