// The resources that windres compiled into the programs: the pictures byte for byte as the
// files hold them, each program's own version information and the manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include "kurswandler_identity.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The resource types by number: the RT_ macros are narrow-character ones without UNICODE.
constexpr WORD kBitmap = 2, kIcon = 3, kRcData = 10, kGroupIcon = 14, kManifest = 24;

// Binary mode keeps Windows from turning "\r\n" into "\n", which would spoil the byte comparison.
// A file that cannot be opened gives an empty string and no error, so each test checks the size
// before it compares.
std::string FileBytes(const std::string& name) {
    std::ifstream file(std::string(KW_RESOURCES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The bytes of a resource of this program; empty when it has none of that type and name.
std::string ResourceBytes(const wchar_t* name, const wchar_t* type) {
    HRSRC resource = FindResourceW(nullptr, name, type);
    if (resource == nullptr) return {};
    // The bytes belong to the loaded module and need no release. The copy takes its length from
    // SizeofResource, so zero bytes inside a picture do not cut it short.
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const auto* data = static_cast<const char*>(LockResource(loaded));
    return std::string(data, SizeofResource(nullptr, resource));
}

// Copies the value out, since an offset such as 18 need not be aligned for T. Nothing is checked
// against the end of the bytes: callers must first make sure that offset plus sizeof(T) lies
// within them.
template <typename T>
T Read(std::string_view bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The length -1 makes Windows count the terminating null too: "abc" needs 4 bytes, and pop_back
// leaves the 3 that are text. The first call only measures, the second converts.
std::string Narrow(const std::wstring& wide) {
    std::string narrow(WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.pop_back();
    return narrow;
}

// A resource type or name as text: its number, or its name.
std::string ResourceName(LPCWSTR name) {
    // A resource identifier is either a small number stored in the pointer itself or a real string
    // pointer; reading a number as a string would access an invalid address. Type 2 becomes "2",
    // so a bitmap is later listed as "2/BBHELP".
    return IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : Narrow(name);
}

struct BitmapCase {
    const wchar_t* name;
    const char* file;
};

// A bitmap resource starts at the info header, so the file is compared from byte 14 on, after its
// BITMAPFILEHEADER.
TEST(Resources, GlyphsAreTheFilesWithoutTheirFileHeader) {
    for (const BitmapCase& c : {BitmapCase{L"BBRETRY", "BBRETRY.bmp"}, BitmapCase{L"BBHELP", "BBHELP.bmp"},
                                BitmapCase{L"BBCLOSE", "BBCLOSE.bmp"}}) {
        const std::string file = FileBytes(c.file);
        ASSERT_GT(file.size(), sizeof(BITMAPFILEHEADER)) << c.file;
        EXPECT_TRUE(ResourceBytes(c.name, MAKEINTRESOURCEW(kBitmap)) == file.substr(sizeof(BITMAPFILEHEADER)))
            << c.file;
        // Equal bytes do not show that Windows can use them, so the bitmap is also loaded by name
        // and measured. The handle belongs to the test and has to be deleted.
        HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), c.name);
        ASSERT_NE(bitmap, nullptr) << c.file;
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 36) << c.file;
        EXPECT_EQ(info.bmHeight, 18) << c.file;
        DeleteObject(bitmap);
    }
}

TEST(Resources, PhotographIsTheJpegFile) {
    const std::string file = FileBytes("geld.jpg");
    // Without this check a missing file and a missing resource would both be empty and compare as
    // equal.
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(ResourceBytes(L"GELD", MAKEINTRESOURCEW(kRcData)) == file);
}

TEST(Resources, IconIsTheOne32By32ImageOfTheFile) {
    const std::string file = FileBytes("MAINICON.ico");
    // An icon file has a 6-byte header and 16 bytes per directory entry, so 22 bytes are needed
    // for one image. Within the entry the image size is at 6 + 8 = 14 and its file offset at 6 +
    // 12 = 18.
    ASSERT_GE(file.size(), 22u);
    ASSERT_EQ(Read<uint16_t>(file, 4), 1) << "the file holds one image";
    const std::string image = file.substr(Read<uint32_t>(file, 18), Read<uint32_t>(file, 14));

    // The group directory: a 6-byte header, then 14 bytes per image ending in its id.
    const std::string group = ResourceBytes(L"MAINICON", MAKEINTRESOURCEW(kGroupIcon));
    ASSERT_EQ(group.size(), 6u + 14u);
    EXPECT_EQ(Read<uint16_t>(group, 4), 1);
    EXPECT_EQ(static_cast<unsigned char>(group[6]), 32);
    EXPECT_EQ(static_cast<unsigned char>(group[7]), 32);
    EXPECT_EQ(static_cast<unsigned char>(group[8]), 16) << "16 colours";
    // The id follows the 6-byte header and 12 bytes of the entry, so it is at offset 18. It leads
    // from the group to the separate icon resource that holds the image itself.
    const uint16_t id = Read<uint16_t>(group, 18);
    EXPECT_TRUE(ResourceBytes(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kIcon)) == image);

    // LoadIconW returns a shared icon, which must not be destroyed, unlike the bitmap above.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    EXPECT_NE(icon, nullptr);
}

// Looks a string up in the block named by language and code page in hexadecimal; strings filed
// under another pair are not found and give an empty result. The value found points into info, so
// it is copied before returning.
std::wstring VersionString(const std::vector<char>& info, const wchar_t* key) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704B0\\") + key;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return {};
    return static_cast<const wchar_t*>(value);
}

// The reverse of Narrow, with the same two calls: the measured length includes the null, which
// pop_back removes.
std::wstring Wide(const char* text) {
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), static_cast<int>(wide.size()));
    wide.pop_back();
    return wide;
}

// Each program with its own version information; only the window program has the pictures.
struct ProgramCase {
    const char* path;
    const char* name;
    const char* description;
    bool has_pictures;
};
const ProgramCase kPrograms[] = {
    {KW_WINDOW_PROGRAM, "pKurswandler1", "Kurswandler: US-Dollar in Euro", true},
    {KW_BATCH_PROGRAM, "kurswandler-batch", "Kurswandler: Umrechnung von US-Dollar in Euro (Befehlszeile)", false},
};

TEST(Resources, EachProgramNamesItselfItsMakerAndVersionOnePointZero) {
    for (const ProgramCase& c : kPrograms) {
        const std::wstring program = Wide(c.path);
        // The size is 0 when the program has no version information or cannot be read, which
        // leaves the vector empty for the check below.
        std::vector<char> info(GetFileVersionInfoSizeW(program.c_str(), nullptr));
        ASSERT_FALSE(info.empty()) << c.path;
        ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The path "\\" selects the fixed block at the root. The pointer it gives leads into info,
        // which must outlive it.
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // The upper 16 bits are the major and the lower 16 the minor version, so 0x00010000 is
        // 1.0. The LS half holds the two further parts, both 0.
        EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u) << c.path;
        EXPECT_EQ(fixed->dwFileVersionLS, 0u) << c.path;
        EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u) << c.path;
        const std::pair<const wchar_t*, std::wstring> expected[] = {
            {L"FileVersion", L"1.0"},
            {L"ProductVersion", L"1.0"},
            {L"ProductName", L"Kurswandler"},
            {L"FileDescription", Wide(c.description)},
            {L"InternalName", Wide(c.name)},
            {L"OriginalFilename", Wide(c.name) + L".exe"},
            {L"CompanyName", Wide(KW_MAKER)},
            {L"LegalCopyright", Wide("Copyright " KW_COPYRIGHT_YEAR " " KW_MAKER)},
        };
        for (const auto& [key, value] : expected) {
            EXPECT_TRUE(VersionString(info, key) == value) << c.path << ": " << Narrow(key);
        }
    }
}

// Every resource of the module: "type/name" and its language.
struct FoundResource {
    std::string type_and_name;
    WORD language;
};
// The list parameter carries the address of the caller's vector through the three nested
// enumerations. One entry is added per language, so a resource present in two languages appears
// twice. TRUE asks for the next one.
BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR list) {
    auto* found = reinterpret_cast<std::vector<FoundResource>*>(list);
    found->push_back({ResourceName(type) + "/" + ResourceName(name), language});
    return TRUE;
}
BOOL CALLBACK AddName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR list) {
    return EnumResourceLanguagesW(module, type, name, AddLanguage, list);
}
// Types lead to names and names to languages: each callback starts the next enumeration and hands
// its result back, so a failure further in also stops the outer one.
BOOL CALLBACK AddType(HMODULE module, LPWSTR type, LONG_PTR list) {
    return EnumResourceNamesW(module, type, AddName, list);
}

TEST(Resources, EveryResourceIsGermanAndTheBatchConverterHasNoPictures) {
    constexpr WORD kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    for (const ProgramCase& c : kPrograms) {
        // Mapped as data, the program's resources can be read without running any of its code.
        HMODULE module = LoadLibraryExW(Wide(c.path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << c.path;
        std::vector<FoundResource> found;
        EnumResourceTypesW(module, AddType, reinterpret_cast<LONG_PTR>(&found));
        EXPECT_GE(found.size(), 4u) << c.path << ": icon, its group, version and manifest at least";
        bool has_photograph = false, has_glyph = false;
        for (const FoundResource& resource : found) {
            EXPECT_EQ(resource.language, kGerman) << c.path << ": " << resource.type_and_name;
            // The names are those built by AddLanguage: kRcData gives "10/GELD", and each glyph
            // begins with kBitmap and "BB".
            has_photograph = has_photograph || resource.type_and_name == "10/GELD";
            has_glyph = has_glyph || resource.type_and_name.starts_with("2/BB");
        }
        EXPECT_EQ(has_photograph, c.has_pictures) << c.path;
        EXPECT_EQ(has_glyph, c.has_pictures) << c.path;
        FreeLibrary(module);
    }
}

TEST(Resources, ManifestDeclaresDpiAwarenessAndKeepsTheClassicControls) {
    // Windows looks for the manifest of an executable under id 1, so it has to carry exactly that
    // number.
    const std::string manifest = ResourceBytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(kManifest));
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
              std::string::npos);
    // Windows loads the themed common controls only when the manifest names them as a dependent
    // assembly; with neither text present the program gets the classic ones.
    EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos);
    EXPECT_EQ(manifest.find("dependentAssembly"), std::string::npos);
}

}  // namespace
