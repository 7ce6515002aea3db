// Path network files: read into an empty network, which saves to a file that reads back whole
// and saves to the same bytes; the mission block is as it was once the networks are gone.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/memory/memblock.h"
#include "tests/fuzz/fuzz.h"
#include "world/bstar/bstar.h"

namespace {

constexpr uint32_t kMissionSize = 4u << 20;
constexpr uint32_t kNetworkSize = 1u << 20;  // room for the demo networks

SGE_MEMBLOCK* Mission() {
  static SGE_MEMBLOCK* mission = [] {
    vnfuzz::EngineMemory();
    return SGE_FormatMemBlock(std::malloc(kMissionSize), kMissionSize, "mission");
  }();
  return mission;
}

int32_t CountNodes(BSTAR_Network* n) {
  int32_t count = 0;
  BSTAR_ForEachNode(
      n, [](BSTAR_Network*, BSTAR_Node*, void* c) { return ++*static_cast<int32_t*>(c), 1; },
      &count);
  return count;
}

// The file as a set of node blocks, each its N line and its other lines sorted: what two saves
// of one network must share. The order of nodes and of a node's links follows how they were
// made, which a reload does not always repeat.
std::vector<std::string> Canonical(const std::string& text) {
  std::vector<std::string> blocks;
  std::vector<std::string> lines;
  auto close = [&] {
    if (lines.empty()) return;
    std::sort(lines.begin() + 1, lines.end());
    std::string block;
    for (const std::string& l : lines) block += l + "\n";
    blocks.push_back(block);
    lines.clear();
  };
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line.rfind("//", 0) == 0) continue;  // the header and the counts
    if (line.rfind("N ", 0) == 0) close();
    if (line.rfind("N ", 0) == 0 || !lines.empty()) lines.push_back(line);
  }
  close();
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  SGE_MEMBLOCK* mission = Mission();
  const uint32_t before = vnfuzz::UsedBytes(mission);
  vnfuzz::Write("fuzz.txt", data, size);
  // No file of mission "none": an empty network.
  BSTAR_Network* n = BSTAR_NetworkConstruct(mission, kNetworkSize, nullptr, "none");
  if (!n) vnfuzz::Fail("no network");
  BSTAR_NetworkLoadFile(nullptr, n, "fuzz.txt");
  // An empty network's file is refused as one that holds nothing.
  const bool saved = CountNodes(n) > 0 && BSTAR_NetworkSaveFile(nullptr, n, "once.txt") == 1;
  BSTAR_NetworkDestroy(n);
  if (saved) {
    BSTAR_Network* again = BSTAR_NetworkConstruct(mission, kNetworkSize, nullptr, "none");
    if (!again) vnfuzz::Fail("no network");
    if (BSTAR_NetworkLoadFile(nullptr, again, "once.txt") != 1)
      vnfuzz::Fail("a saved network does not read back whole");
    if (BSTAR_NetworkSaveFile(nullptr, again, "twice.txt") != 1) vnfuzz::Fail("no second save");
    BSTAR_NetworkDestroy(again);
    if (Canonical(vnfuzz::ReadAll("once.txt")) != Canonical(vnfuzz::ReadAll("twice.txt")))
      vnfuzz::Fail("a network changes between two saves");
  }
  if (vnfuzz::UsedBytes(mission) != before)
    vnfuzz::Fail("a network leaves memory taken in the mission block");
  return 0;
}
