// The kernels of each instruction level, where this processor runs it: each
// level's own over those of the levels below it.
#include "platform/scaler/scale_kernels.h"

namespace scaler {

namespace {

const ScaleKernels* const kLevels[platform::kSimdLevels] = {&kPlainKernels, &kSse2Kernels, &kAvx2Kernels,
                                                            &kAvx512Kernels};

ScaleKernels Chosen(ScaleLevel level) {
    return platform::LoopsAt(level, kLevels, &ScaleKernels::expand, &ScaleKernels::resample, &ScaleKernels::blendRows,
                             &ScaleKernels::pack16, &ScaleKernels::streamRow, &ScaleKernels::streamBlendRows,
                             &ScaleKernels::registerColumns);
}

} // namespace

const ScaleKernels* KernelsFor(ScaleLevel level) {
    static const ScaleKernels chosen[platform::kSimdLevels] = {Chosen(ScaleLevel::Plain), Chosen(ScaleLevel::Sse2),
                                                               Chosen(ScaleLevel::Avx2), Chosen(ScaleLevel::Avx512)};
    return platform::SimdLevelRuns(level) ? &chosen[static_cast<int>(level)] : nullptr;
}

} // namespace scaler
