// The resources that windres compiled into the program: the pictures byte for byte as the
// files hold them, the version information 1.0 and the manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The resource types by number: the RT_ macros are narrow-character ones without UNICODE.
constexpr WORD kBitmap = 2, kIcon = 3, kRcData = 10, kGroupIcon = 14, kManifest = 24;

// A file that cannot be opened gives an empty string and no error, so the tests check the size
// before they compare.
std::string FileBytes(const std::string& name) {
    std::ifstream file(std::string(KW_RESOURCES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The bytes of a resource of this program; empty when it has none of that type and name.
std::string ResourceBytes(const wchar_t* name, const wchar_t* type) {
    // The null module stands for the executable of the running process, here the test program
    // itself.
    HRSRC resource = FindResourceW(nullptr, name, type);
    if (resource == nullptr) return {};
    HGLOBAL loaded = LoadResource(nullptr, resource);
    // The pointer leads into the loaded module and is not freed. The data has no terminating zero,
    // so the length must come from SizeofResource.
    const auto* data = static_cast<const char*>(LockResource(loaded));
    return std::string(data, SizeofResource(nullptr, resource));
}

template <typename T>
T Read(std::string_view bytes, size_t offset) {
    // Copying avoids an unaligned access, as with the 4-byte value at offset 18 of an icon file.
    // Nothing checks the range: the caller makes sure that offset plus the size of T lies within
    // the bytes.
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

struct BitmapCase {
    const wchar_t* name;
    const char* file;
};

TEST(Resources, GlyphsAreTheFilesWithoutTheirFileHeader) {
    for (const BitmapCase& c : {BitmapCase{L"BBRETRY", "BBRETRY.bmp"}, BitmapCase{L"BBHELP", "BBHELP.bmp"},
                                BitmapCase{L"BBCLOSE", "BBCLOSE.bmp"}}) {
        const std::string file = FileBytes(c.file);
        // Guards the substr below, and keeps an unreadable file from being compared as empty with
        // a missing resource, which would pass.
        ASSERT_GT(file.size(), sizeof(BITMAPFILEHEADER)) << c.file;
        // A bitmap resource begins at the info header, so the 14 bytes of the file header are cut
        // off: a file of 1000 bytes has to match a resource of 986.
        EXPECT_TRUE(ResourceBytes(c.name, MAKEINTRESOURCEW(kBitmap)) == file.substr(sizeof(BITMAPFILEHEADER)))
            << c.file;
        // Beyond the equal bytes, this shows that the system can make a bitmap of the resource.
        // The handle belongs to the caller, hence the DeleteObject at the end of each round.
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
    // Without this check a missing file and a missing resource would both be empty and compare
    // equal.
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(ResourceBytes(L"GELD", MAKEINTRESOURCEW(kRcData)) == file);
}

TEST(Resources, IconIsTheOne32By32ImageOfTheFile) {
    const std::string file = FileBytes("MAINICON.ico");
    // An icon file starts with a 6-byte header and one 16-byte entry per image, so 22 bytes are
    // the least that the reads up to offset 18 + 4 need.
    ASSERT_GE(file.size(), 22u);
    ASSERT_EQ(Read<uint16_t>(file, 4), 1) << "the file holds one image";
    // The entry holds the image's length at offset 14 and its position in the file at offset 18;
    // substr takes them in the opposite order.
    const std::string image = file.substr(Read<uint32_t>(file, 18), Read<uint32_t>(file, 14));

    // The group directory: a 6-byte header, then 14 bytes per image ending in its id.
    const std::string group = ResourceBytes(L"MAINICON", MAKEINTRESOURCEW(kGroupIcon));
    ASSERT_EQ(group.size(), 6u + 14u);
    EXPECT_EQ(Read<uint16_t>(group, 4), 1);
    EXPECT_EQ(static_cast<unsigned char>(group[6]), 32);
    EXPECT_EQ(static_cast<unsigned char>(group[7]), 32);
    EXPECT_EQ(static_cast<unsigned char>(group[8]), 16) << "16 colours";
    // The id fills the last two bytes of the only entry: 6 + 14 - 2 = 18. It is read from the
    // directory because the resource compiler assigns it, and it leads to the image stored as a
    // resource of its own.
    const uint16_t id = Read<uint16_t>(group, 18);
    EXPECT_TRUE(ResourceBytes(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kIcon)) == image);

    // LoadIconW returns a shared icon, which must not be destroyed here.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    EXPECT_NE(icon, nullptr);
}

std::wstring VersionString(const std::vector<char>& info, const wchar_t* key) {
    void* value = nullptr;
    UINT length = 0;
    // The path names one language and code page block; a string stored under another block counts
    // as missing and gives an empty result, which fails the comparisons.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704B0\\") + key;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return {};
    return static_cast<const wchar_t*>(value);
}

TEST(Resources, VersionIsOnePointZero) {
    wchar_t program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    // The size is 0 when the program has no version information, which the next check catches.
    std::vector<char> info(GetFileVersionInfoSizeW(program, nullptr));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(program, 0, static_cast<DWORD>(info.size()), info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path yields a pointer into info rather than a copy, so info must outlive its use.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word is the major and the low word the minor number: 0x00010000 is 1.0. The LS half
    // holds the two remaining numbers, both 0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_TRUE(VersionString(info, L"FileVersion") == L"1.0");
    EXPECT_TRUE(VersionString(info, L"ProductVersion") == L"1.0");
    EXPECT_TRUE(VersionString(info, L"ProductName") == L"Kurswandler");
}

TEST(Resources, ManifestDeclaresDpiAwarenessAndKeepsTheClassicControls) {
    // Windows looks for the manifest of an executable under id 1, so another id would leave it
    // without effect.
    const std::string manifest = ResourceBytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(kManifest));
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
              std::string::npos);
    // A dependency on the Common-Controls assembly would bring in the themed version 6 controls;
    // neither its name nor any dependency may appear.
    EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos);
    EXPECT_EQ(manifest.find("dependentAssembly"), std::string::npos);
}

}  // namespace
