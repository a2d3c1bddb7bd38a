// Chooses the fill's row loop. The choice is made once at start-up (from
// SetupPixelMasks); the plain pair loop serves until then and wherever no
// wider loop runs.
#include "pixels/fill_simd.h"
#include "pixels/fill_variants.h"
#include "platform/simd_level.h"

namespace {

using RowLoop = void (*)(const FillJob&);

FillVariant g_fillVariant = FillVariant::Plain;
RowLoop g_pfnFillRows = FillRowsPair;

RowLoop LoopOf(FillVariant variant) {
    switch (variant) {
    case FillVariant::Sse2:
        return FillRowsSse2;
    case FillVariant::Avx2:
        return FillRowsAvx2;
    case FillVariant::Avx512:
        return FillRowsAvx512;
    case FillVariant::Plain:
        break;
    }
    return FillRowsPair;
}

} // namespace

bool FillVariantSupported(FillVariant variant) {
    return QUORVEL_X86_SIMD ? platform::SimdLevelRuns(variant) : variant == FillVariant::Plain;
}

FillVariant BestFillVariant() { return QUORVEL_X86_SIMD ? platform::BestSimdLevel() : FillVariant::Plain; }

bool SelectFillVariant(FillVariant variant) {
    if (!FillVariantSupported(variant)) return false;
    g_fillVariant = variant;
    g_pfnFillRows = LoopOf(variant);
    return true;
}

FillVariant SelectedFillVariant() { return g_fillVariant; }

void RunFill(const FillJob& job) {
    // A pixel's result depends on that pixel alone, so rows that lie back to
    // back are one long row for the wide loops.
    if (g_fillVariant != FillVariant::Plain && job.pitch == 2 * job.width && job.height > 1) {
        FillJob run = job;
        run.width = job.width * job.height;
        run.height = 1;
        g_pfnFillRows(run);
        return;
    }
    g_pfnFillRows(job);
}
