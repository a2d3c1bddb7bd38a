#include "tests/e2e/zenity_stand_in.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace e2e {

ZenityStandIn::ZenityStandIn(Kind kind) {
    // The program may run as the compositor's user: it must reach the
    // script, and the script its record.
    chmod(folder_.path().c_str(), 0755);
    record_ = folder_.Join("boxes");
    std::ofstream(record_).flush();
    chmod(record_.c_str(), 0666);
    if (kind == Kind::Missing) return;
    const std::string script = folder_.Join("zenity");
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << record_ << "'\necho OK\n";
    chmod(script.c_str(), 0755);
}

std::string ZenityStandIn::Boxes() const {
    std::ifstream in(record_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace e2e
