/*
 * Splits the text into runs that need no escape and bytes that do, and passes both to emit in
 * their original order. A run is a view into the caller's bytes and a hex escape a view of a local
 * array, so emit has to use or copy each piece before it returns.
 */
#include "tools/escape_controls.h"

namespace batch {
namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// C1 control characters in UTF-8: 0xC2 0x80 to 0xC2 0x9F.
bool IsEncodedC1(std::string_view bytes, size_t at) {
    // A 0xC2 in the last place has no second byte to judge and counts as plain.
    return static_cast<unsigned char>(bytes[at]) == 0xc2 && at + 1 < bytes.size() &&
           static_cast<unsigned char>(bytes[at + 1]) >= 0x80 && static_cast<unsigned char>(bytes[at + 1]) <= 0x9f;
}

void EmitHexEscape(unsigned char byte, const std::function<void(std::string_view)>& emit) {
    constexpr char kHex[] = "0123456789abcdef";
    const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    emit(std::string_view(escape, sizeof escape));
}

}  // namespace

void EscapeControls(std::string_view bytes, const std::function<void(std::string_view)>& emit) {
    size_t plain = 0;  // the start of the bytes not yet emitted
    for (size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        const bool c1 = IsEncodedC1(bytes, at);
        if (!IsControlByte(byte) && byte != '\\' && !c1) continue;
        if (at > plain) emit(bytes.substr(plain, at - plain));
        if (byte == '\\') {
            emit("\\\\");
        } else {
            EmitHexEscape(byte, emit);
            // ++at takes the second byte along, so plain then starts behind both.
            if (c1) EmitHexEscape(static_cast<unsigned char>(bytes[++at]), emit);
        }
        plain = at + 1;
    }
    if (plain < bytes.size()) emit(bytes.substr(plain));
}

}  // namespace batch
