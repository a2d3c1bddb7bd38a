// The contract on the tests' fake layer: a fresh fake for every test.
#include "tests/contract/layer_contract.h"
#include "tests/fake/fake_platform.h"

namespace contract {

void StartLayer() { fake::Reset(); }
void StopLayer() { fake::Reset(); }

} // namespace contract
