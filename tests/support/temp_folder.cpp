/*
 * Makes a unique folder under /tmp with mkdtemp and removes it recursively on destruction. Enter
 * records the working folder once so the destructor can go back there first; Write puts a whole
 * file in the folder.
 */
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& purpose) {
    // mkdtemp replaces the six X's in place, hence the modifiable copy; when it fails path_ stays
    // empty, which Enter and the destructor check.
    std::string pattern = "/tmp/quorvel-" + purpose + "-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
    // Going back first keeps the process from standing in the folder it is about to remove.
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) std::perror(previous_.c_str());
    if (path_.empty()) return;
    // Tests take permissions away to make entries unreadable: give the owner
    // back every folder, so that nothing inside stops the removal.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
    if (ec) std::fprintf(stderr, "could not remove %s: %s\n", path_.c_str(), ec.message().c_str());
}

bool TempFolder::Enter() {
    if (path_.empty()) return false;
    // Only the first Enter records the folder, so entering twice still returns to the one before
    // the first.
    if (previous_.empty()) {
        std::error_code ec;
        previous_ = fs::current_path(ec).string();
        if (ec) return false;
    }
    return chdir(path_.c_str()) == 0;
}

std::string TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string file = Join(name);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return "";
    // No bytes means nothing to write, which still counts as written: the result is an empty file.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written ? file : "";
}

} // namespace testing_support
