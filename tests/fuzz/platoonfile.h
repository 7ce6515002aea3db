#pragma once
// The input as a platoon file: the reader refuses a file whose byte sum does not follow its
// text, so the harnesses append the sum themselves and the mutations reach the text.
#include <cstdint>
#include <vector>

#include "platform/bytes.h"
#include "shell/bytesum.h"
#include "tests/fuzz/fuzz.h"
#include "world/platoon/platman.h"

namespace vnfuzz {

// Writes the bytes and their sum as the file and opens it; none when the reader refuses it.
inline VNPLATOON* OpenPlatoon(const char* path, const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  uint8_t sum[VNUTIL_BYTESUM_SIZE];
  PLAT_StoreLE32(sum, vnUTIL_ByteSum(file));
  file.insert(file.end(), sum, sum + sizeof sum);
  Write(path, file.data(), file.size());
  return vnPLATMAN_OpenPlatoon(path);
}

}  // namespace vnfuzz
