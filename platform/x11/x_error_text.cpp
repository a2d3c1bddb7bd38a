/*
 * Puts an X error into words: XGetErrorText gives the error's own text, and RequestName looks the
 * failed request up in Xlib's error database, falling back to the request's numbers wherever the
 * database has no entry for it.
 */
#include "platform/x11/x_error_text.h"

namespace platform {

namespace {

// The request's name from Xlib's error database: core requests by number,
// an extension's as "<extension>.<minor>", its major code found among the
// server's extensions.
std::string RequestName(::Display* display, int major, int minor) {
    char text[128] = "";
    // Core requests have major codes below 128 and are keyed in the database by the bare number;
    // an empty default text means no entry, hence the fallback.
    if (major < 128) {
        const std::string number = std::to_string(major);
        XGetErrorDatabaseText(display, "XRequest", number.c_str(), "", text, sizeof text);
        return text[0] ? text : "request " + number;
    }
    int count = 0;
    char** names = XListExtensions(display, &count);
    std::string name = "request " + std::to_string(major) + "." + std::to_string(minor);
    for (int i = 0; i < count; ++i) {
        int opcode = 0, event = 0, error = 0;
        // An extension's major opcode is found only by asking the server about each listed
        // extension in turn; the first whose opcode matches names the request, and with none the
        // numeric name stands.
        if (!XQueryExtension(display, names[i], &opcode, &event, &error) || opcode != major) continue;
        const std::string key = std::string(names[i]) + "." + std::to_string(minor);
        XGetErrorDatabaseText(display, "XRequest", key.c_str(), "", text, sizeof text);
        name = text[0] ? text : std::string(names[i]) + " request " + std::to_string(minor);
        break;
    }
    if (names) XFreeExtensionList(names);
    return name;
}

} // namespace

std::string DescribeXError(::Display* display, unsigned char errorCode, unsigned char requestCode,
                           unsigned char minorCode) {
    char text[128] = "";
    XGetErrorText(display, errorCode, text, sizeof text);
    return std::string(text) + " in " + RequestName(display, requestCode, minorCode);
}

} // namespace platform
