#include "tests/support/loaded_libraries.h"

#include <dlfcn.h>
#include <link.h>

namespace testing_support {

void KeepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program and the vDSO have no path to open.
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                // Only marks a library already loaded; its handle needs no
                // closing, as the library now stays.
                (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace testing_support
