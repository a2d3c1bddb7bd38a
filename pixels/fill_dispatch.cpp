// Chooses the fill's loops. The choice is made once at start-up (from
// SetupPixelMasks); the plain pair loop serves until then.
#include "pixels/fill_variants.h"
#include "platform/simd_level.h"

namespace {

const FillLoops* const kLevels[platform::kSimdLevels] = {&kPlainFillLoops, &kSse2FillLoops, &kAvx2FillLoops,
                                                         &kAvx512FillLoops};

FillVariant g_fillVariant = FillVariant::Plain;
FillLoops g_loops = kPlainFillLoops;

} // namespace

bool FillVariantSupported(FillVariant variant) { return platform::SimdLevelRuns(variant); }

FillVariant BestFillVariant() { return platform::BestSimdLevel(); }

bool SelectFillVariant(FillVariant variant) {
    if (!FillVariantSupported(variant)) return false;
    g_fillVariant = variant;
    g_loops = platform::LoopsAt(variant, kLevels, &FillLoops::rows);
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
        g_loops.rows(run);
        return;
    }
    g_loops.rows(job);
}
