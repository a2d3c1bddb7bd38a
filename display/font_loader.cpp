// The start-up step that reads "Cm.T" and "Em.T" whole into font blocks.
// Each is looked for in the working folder first, then beside the
// executable, then in "../share/quorvel" relative to the executable: a
// program started from a menu or any other folder still finds the fonts of
// its installation, wherever that was put, with no path built in.
#include <cstdio>
#include <filesystem>
#include <limits>

#include "display/font_loader.h"

#include "display/error_box.h"
#include "text/font.h"

namespace {

// The whole file in a new font block, or null when it cannot be opened or
// read whole (a directory, no permission, a short read) or the block cannot
// be allocated: all of these count as a missing file.
BYTE* ReadFontFile(const std::filesystem::path& name) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return nullptr;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return nullptr;
    BYTE* block = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length >= 0 && static_cast<unsigned long>(length) <= std::numeric_limits<DWORD>::max() &&
            std::fseek(file, 0, SEEK_SET) == 0) {
            block = AllocFontBlock(static_cast<DWORD>(length));
            if (block && std::fread(block, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
                FreeFontBlock(block);
                block = nullptr;
            }
        }
    }
    std::fclose(file);
    return block;
}

// The executable's own folder, or an empty path when the layer cannot tell
// (or the path does not fit).
std::filesystem::path ExecutableFolder() {
    char module[4096];
    const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    if (length == 0 || length >= sizeof module) return {};
    return std::filesystem::path(module).parent_path();
}

// The font from the first folder that holds a readable file of that name,
// or null. An entry that cannot be read as a file (a folder, no permission)
// does not hide a good file further down the list.
BYTE* FindFontFile(const char* name) {
    if (BYTE* block = ReadFontFile(name)) return block;
    const std::filesystem::path folder = ExecutableFolder();
    if (folder.empty()) return nullptr;
    if (BYTE* block = ReadFontFile(folder / name)) return block;
    return ReadFontFile(folder / ".." / "share" / "quorvel" / name);
}

// Loads one font into `slot`; when no folder holds it, the message says so
// and the slot stays as it was.
void LoadFont(const char* name, const char* missingMessage, BYTE*& slot) {
    BYTE* block = FindFontFile(name);
    if (!block) {
        ErrorBox("%s", missingMessage);
        return;
    }
    FreeFontBlock(slot); // only set when an earlier run found Em.T but not Cm.T
    slot = block;
}

} // namespace

void LoadFonts() {
    if (g_pCmFont) return;
    LoadFont("Cm.T", "Error!! Cm not find!", g_pCmFont);
    LoadFont("Em.T", "Error!! Em not find!", g_pEmFont);
}
