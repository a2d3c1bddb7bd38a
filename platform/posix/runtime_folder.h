// The folder where this user's markers between processes live: one that only
// the user can enter, so that no other user can plant, read or remove what is
// in it. Opened once and checked through the open descriptor, so that the
// folder checked is the folder used.
#pragma once

#include <string>

namespace platform {

struct RuntimeFolder {
    int fd = -1;         // open on the checked folder; -1 when refused
    std::string path;    // what was opened (or refused)
    std::string refusal; // why it cannot be used, when fd is -1
};

// $XDG_RUNTIME_DIR when set; else ${TMPDIR:-/tmp}/quorvel-<uid>, made with
// mode 0700 when missing. Either must be a real folder (not a link), owned by
// this user, with no access for group or others. The caller closes fd.
RuntimeFolder OpenRuntimeFolder();

} // namespace platform
