// zenity, which SDL runs to show a message box on Wayland, as the test
// decides it: a stand-in script that writes down each box it is asked for
// and answers as a click on OK does, or no zenity at all. Either way the
// program gets a PATH that holds nothing else, whatever the machine has
// installed.
#pragma once

#include <string>

#include "tests/support/temp_folder.h"

namespace e2e {

class ZenityStandIn {
public:
    enum class Kind { Answers, Missing };
    explicit ZenityStandIn(Kind kind);

    // "PATH=<a folder with the stand-in, or an empty one>", for the program.
    std::string PathVariable() const { return "PATH=" + folder_.path(); }
    // The arguments of every box asked for so far, a line each; "" for none.
    std::string Boxes() const;

private:
    testing_support::TempFolder folder_{"zenity"};
    std::string record_;
};

} // namespace e2e
