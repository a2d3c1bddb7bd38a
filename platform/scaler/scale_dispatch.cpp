// The kernel set of each instruction level, where this processor runs it.
#include "platform/scaler/scale_kernels.h"

namespace scaler {

const ScaleKernels* KernelsFor(ScaleLevel level) {
    if (!platform::SimdLevelRuns(level)) return nullptr;
    switch (level) {
    case ScaleLevel::Plain:
        return &kPlainKernels;
    case ScaleLevel::Sse2:
        return &kSse2Kernels;
    case ScaleLevel::Avx2:
        return &kAvx2Kernels;
    case ScaleLevel::Avx512:
        return &kAvx512Kernels;
    }
    return nullptr;
}

} // namespace scaler
