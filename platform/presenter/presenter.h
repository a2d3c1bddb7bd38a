// Puts finished 16-bit frames on a window through one of the back ends in
// backend_table.h: the first that can show the frame on the window as it is
// now. It picks again whenever the window is made anew, the window's size or
// the frame's shape changes, or the back end breaks; a back end that broke,
// or a window that none could serve, is not tried again until the window or
// frame changes. When it falls back
// for a real fault (no MIT-SHM, a refused segment, an X error, a renderer
// that draws on the processor), one line on stderr says which back end it
// took and why; a frame that cannot be shown is said once, too.
//
// The window is read through a function, so that the choice can be tried
// with made-up back ends and no window system at all; WindowPresenter
// (window_presenter.h) reads an SDL window.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/presenter/backend.h"
#include "platform/presenter/backend_table.h"
#include "platform/presenter/scaled_frames.h"

namespace platform {

class Presenter {
public:
    // The window as it is now, for frames of this shape.
    using ReadTarget = std::function<ShowTarget(int frameWidth, int frameHeight, bool rgb565)>;
    // One line for the user (each said once).
    using Say = std::function<void(const std::string& line)>;
    struct Setup {
        BackendTable table = ProgramBackends();
        std::string asked = BackendsAskedFor();
        Say say; // stderr, with the program's name, where empty
        // A QUORVEL_PRESENTER list that cannot serve the window's system at
        // all (ListThatCannotServe): the start ends here. Where empty, the
        // line goes to stderr and the process ends with 1.
        Say refuse;
    };

    Presenter(ReadTarget readTarget, Setup setup);
    virtual ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The window's own memory for one half of the flipping pair, where the
    // back end for a frame of this shape keeps the pair there; else null.
    void* PairMemory(PairHalf half, int width, int height, bool rgb565, int* pitch);
    // Shows the frame; false when it could not be shown this time.
    bool Present(const void* pixels, int pitch, int width, int height, bool rgb565);
    // The back end now in use (its name in the table), or "none" before the
    // first frame and where none can serve.
    const char* BackendName() const { return current_ ? current_->Name() : "none"; }
    // Whether `memory` is the window's own memory.
    bool IsWindowMemory(const void* memory) const { return current_ && current_->Holds(memory); }
    // Shows the last frame again: the window system filled the window.
    void Repaint();
    // The back end says the window is seen nowhere now (Backend::OutOfSight),
    // and a wait of at most `ms` for it to be seen again.
    bool OutOfSight() { return current_ && current_->OutOfSight(); }
    void WaitInSight(int ms) {
        if (current_) current_->WaitInSight(ms);
    }
    // Drops the back end, before the window it shows on goes.
    void Drop();
    // The last line it said; empty while all went well.
    const std::string& Trouble() const { return trouble_; }

private:
    // The back end for the target, picked again where it changed.
    Backend* Ready(int width, int height, bool rgb565, const void* keepFor);
    void Pick(const ShowTarget& target, const void* keepFor);
    // Makes the entry's back end for the target, its scaled frames set up.
    bool TryMaking(const BackendToTry& candidate, const ShowTarget& target, std::string* faults);
    Backend::Shown Show(Backend* backend, const void* pixels, int pitch);
    void SayOnce(const std::string& text);

    ReadTarget readTarget_;
    Setup setup_;
    ShowTarget target_;
    std::unique_ptr<Backend> current_;
    ScaledFrames scaled_; // for the current back end, where it takes scaled frames
    // A back end given up while a frame drawn in its memory is on its way
    // to its successor; dropped once that frame is shown.
    std::unique_ptr<Backend> retired_;
    std::set<std::string> broken_; // for the current target
    // Nothing could show the current target: asked again only once it
    // changes, not at every frame (a back end's trial can cost a connection).
    bool nothingServes_ = false;
    bool everServed_ = false; // a back end was made for the window once

    std::set<std::string> said_; // each line once
    int failedInARow_ = 0;
    std::string trouble_;
};

} // namespace platform
