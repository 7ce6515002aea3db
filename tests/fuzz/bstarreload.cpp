// Path network files reloaded into the running mission's network, as the network editor reloads
// it: whatever the file, every node of the network is found by its id afterwards, a soldier made
// afterwards stands at a finite point, and the mission's own network reloads whole after it.
#include <cmath>

#include "tests/fuzz/world.h"
#include "tools/writers/bstar_writer.h"

namespace {

constexpr char kPath[] = "missions/test/bstarnetwork.txt";
constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
// A grid over part of the flat terrain: the network the mission starts with.
const VNWRITE_BSTARNET kGrid = vnWRITE_BstarGrid(4, 4, 5.0f, 0.0f);

void Prepare(vnworld::TestWorld& world) { world.WriteNetwork(kGrid); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnworld::TestWorld& world = vnfuzz::World({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER)}, Prepare);
  vnfuzz::Write(kPath, data, size);
  world.ReloadNetwork();
  if (world.NetworkNodes() < 0) vnfuzz::Fail("a reloaded network has a node its id does not find");
  if (VNUNIT* soldier = world.Create(kSoldier, world.Human(), {7.5f, 7.5f, 0.0f})) {
    if (!std::isfinite(soldier->vPos.x) || !std::isfinite(soldier->vPos.y) || !std::isfinite(soldier->vPos.z))
      vnfuzz::Fail("a soldier made on a reloaded network stands at a non-finite point");
    world.Destroy(soldier);
  }
  SGE_DispatchMessages();
  if (!vnWRITE_BstarNetworkFile(kPath, kGrid) || !world.ReloadNetwork() ||
      world.NetworkNodes() != static_cast<int32_t>(kGrid.nodes.size()))
    vnfuzz::Fail("the mission's network does not reload whole after a damaged one");
  return 0;
}
