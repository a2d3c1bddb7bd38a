// An X error in words, from Xlib's error database: the error's text and the
// request that failed, as "BadWindow (invalid Window parameter) in
// X_MapWindow".
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace platform {

std::string DescribeXError(::Display* display, unsigned char errorCode, unsigned char requestCode,
                           unsigned char minorCode);

} // namespace platform
